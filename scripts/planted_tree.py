"""Planted CMake trees and planted-case reports for the tests of the repository checks."""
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


def report_planted(problems, expected, caught):
    """Prints what a check reported on its planted case; 0 when that is exactly the expected lines, each once
    (then caught, a sentence of what the check catches, is printed too), else 1."""
    for line in problems:
        print("  planted case: " + line)
    missed = [e for e in expected if e not in problems]
    extra = [p for p in problems if p not in expected]
    for line in missed:
        print("the check did not report: " + line)
    for line in extra:
        print("the check reported more than was planted: " + line)
    if missed or extra:
        return 1
    print(caught)
    return 0
