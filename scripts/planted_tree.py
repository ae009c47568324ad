"""Planted CMake trees for the tests of the repository checks."""
import os
import subprocess
import sys


def configure_planted_tree(cmake, source, tree, build, files):
    """Writes files (name to text, "@SOURCE@" standing for the checkout) under
    tree and configures it into build; returns the build's LayeringTable.txt."""
    for name, text in files.items():
        path = os.path.join(tree, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text.replace("@SOURCE@", source))
    configure = subprocess.run([cmake, "-S", tree, "-B", build], capture_output=True, text=True)
    if configure.returncode != 0:
        print(configure.stdout + configure.stderr)
        sys.exit("configuring the planted tree failed")
    return os.path.join(build, "LayeringTable.txt")
