#!/usr/bin/env python3
"""Runs the include-layering check on a planted violation.

    test-check-include-layering.py <cmake> <source tree>

Configures a temporary tree of two libraries declared with norvo_add_library
(the same cmake/NorvoBuild.cmake, so the same table writer), where the lower
library's unit includes a header of the higher one, and checks that:
 - the check fails and names exactly that include;
 - an allow-list entry for it lets the check pass;
 - once the include is gone the check passes, and the stale allow-list entry
   fails it;
 - a header-only header of the higher library is not a violation.
"""
import os
import subprocess
import sys
import tempfile

from planted_tree import configure_planted_tree

FILES = {
    "CMakeLists.txt": """cmake_minimum_required(VERSION 3.25)
project(PlantedLayering CXX)
set(NORVO_UNITY_BUILD OFF)
set(NORVO_UNITY_BATCH_SIZE 8)
include(@SOURCE@/cmake/NorvoBuild.cmake)
norvo_add_library(planted_lower SOURCES lower/Lower.cpp)
norvo_add_library(planted_higher SOURCES higher/Higher.cpp DEPS planted_lower)
_norvo_check_cycles()
_norvo_write_layering_table()
""",
    "lower/Lower.h": "#pragma once\nint Lower();\n",
    "lower/Lower.cpp": '#include "lower/Lower.h"\n#include "higher/Higher.h"\n#include "higher/Inline.h"\n'
                       "int Lower() { return 1; }\n",
    "higher/Higher.h": "#pragma once\nint Higher();\n",
    "higher/Higher.cpp": '#include "higher/Higher.h"\n#include "lower/Lower.h"\nint Higher() { return Lower() + 1; }\n',
    "higher/Inline.h": "#pragma once\ninline int Inline() { return 2; }\n",
}

EXPECTED = "lower/Lower.cpp includes higher/Higher.h of planted_higher, outside planted_lower's dependencies"


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    cmake, source = argv[1], os.path.abspath(argv[2])
    check = os.path.join(source, "scripts", "check-include-layering.py")
    failures = []

    with tempfile.TemporaryDirectory(prefix="planted-layering-") as tree:
        table = configure_planted_tree(cmake, source, tree, os.path.join(tree, "build"), FILES)
        allow = os.path.join(tree, "allow.txt")
        with open(allow, "w") as out:
            out.write("# The planted include, allowed.\nlower/Lower.cpp higher/Higher.h\n")

        def run(*extra):
            result = subprocess.run([sys.executable, check, table, *extra], capture_output=True, text=True)
            return result.returncode, result.stdout.splitlines()

        def expect(what, got, rc, lines):
            if got != (rc, lines):
                failures.append(f"{what}: expected status {rc} and {lines}, got status {got[0]} and {got[1]}")

        expect("planted violation", run(), 1, [EXPECTED])
        expect("allowed violation", run("--allow", allow), 0, [])

        # Mended: the lower library no longer reaches up.
        with open(os.path.join(tree, "lower/Lower.cpp"), "w") as out:
            out.write('#include "lower/Lower.h"\n#include "higher/Inline.h"\nint Lower() { return 1; }\n')
        expect("mended tree", run(), 0, [])
        stale = run("--allow", allow)
        if stale[0] != 1 or len(stale[1]) != 1 or "no longer a violation" not in stale[1][0]:
            failures.append(f"stale allow-list entry: expected one failure line, got status {stale[0]} and {stale[1]}")

    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
