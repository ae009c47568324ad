#!/usr/bin/env python3
"""Runs the unit-listing check on planted trees.

    test-check-units-listed.py <cmake> <source tree>

Configures small git checkouts of two folders with the same
cmake/NorvoBuild.cmake (so the same table writer), and checks that:
 - a unit of the second folder listed from the first, in each way a path can
   be written ("../", ${PROJECT_SOURCE_DIR}, ${CMAKE_CURRENT_SOURCE_DIR}),
   fails the check and is named;
 - a unit no target lists fails it and is named, while the benchmarks, which
   only some trees build, are skipped when the tree builds none of them;
 - once the unit is listed in its own folder, with norvo_add_sources before
   its library is declared, it is compiled by that library and the check
   passes.
"""
import os
import subprocess
import sys
import tempfile

from planted_tree import configure_planted_tree

TOP = """cmake_minimum_required(VERSION 3.25)
project(PlantedUnits CXX)
set(NORVO_UNITY_BUILD OFF)
set(NORVO_UNITY_BATCH_SIZE 8)
include(@SOURCE@/cmake/NorvoBuild.cmake)
add_subdirectory(higher)
add_subdirectory(lower)
_norvo_check_waiting_units()
_norvo_write_layering_table()
"""
UNITS = ["lower/Lower.cpp", "higher/Higher.cpp", "higher/Borrowed.cpp", "higher/Forgotten.cpp",
         "higher/Main.cpp", "Benchmarks/PlantedBench.cpp"]
HIGHER = "norvo_add_library(planted_higher SOURCES Higher.cpp)\n" \
         "norvo_add_executable(planted-main SOURCES Main.cpp LIBS planted_higher)\n"
LISTINGS = ["../higher/Borrowed.cpp", "${PROJECT_SOURCE_DIR}/higher/Borrowed.cpp",
            "${CMAKE_CURRENT_SOURCE_DIR}/../higher/Borrowed.cpp"]
BORROWED = "lower/CMakeLists.txt:1 lists higher/Borrowed.cpp, a unit of higher/: list it there"
FORGOTTEN = "higher/Forgotten.cpp is compiled by no target of this tree"


def configure_and_check(cmake, source, files):
    with tempfile.TemporaryDirectory(prefix="planted-units-") as work:
        tree = os.path.join(work, "src")
        table = configure_planted_tree(cmake, source, tree, os.path.join(work, "build"), files)
        subprocess.run(["git", "init", "-q", tree], check=True)
        check = os.path.join(source, "scripts", "check-units-listed.py")
        result = subprocess.run([sys.executable, check, table, tree], capture_output=True, text=True)
        with open(table) as records:
            borrowed_by = [line.split("|")[1] for line in records
                           if line.startswith("source|") and line.rstrip().endswith("/higher/Borrowed.cpp")]
        return result.returncode, result.stdout.splitlines(), borrowed_by


def planted(lower, higher):
    files = {name: "int f_%d() { return 0; }\n" % index for index, name in enumerate(UNITS)}
    files["higher/Main.cpp"] = "int main() { return 0; }\n"
    files["CMakeLists.txt"] = TOP
    files["lower/CMakeLists.txt"] = lower
    files["higher/CMakeLists.txt"] = higher
    return files


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    cmake, source = argv[1], os.path.abspath(argv[2])
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}: expected {want}, got {got}")

    for listing in LISTINGS:
        files = planted(f"norvo_add_library(planted_lower SOURCES Lower.cpp {listing})\n", HIGHER)
        rc, lines, borrowed_by = configure_and_check(cmake, source, files)
        expect(f"listing {listing}", (rc, lines, borrowed_by), (1, [BORROWED, FORGOTTEN], ["planted_lower"]))

    mended = planted("norvo_add_library(planted_lower SOURCES Lower.cpp)\n",
                     HIGHER + "norvo_add_sources(planted_lower Borrowed.cpp)\n"
                     "target_sources(planted_higher PRIVATE Forgotten.cpp)\n")
    rc, lines, borrowed_by = configure_and_check(cmake, source, mended)
    expect("mended tree", (rc, lines, borrowed_by), (0, [], ["planted_lower"]))

    for line in failures:
        print(line)
    if not failures:
        print("the check names units listed from another folder and units no target lists")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
