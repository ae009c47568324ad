#!/usr/bin/env python3
"""Fails when a unit is listed outside its own folder or by no target at all.

    check-units-listed.py <LayeringTable.txt> <source root> [--allow <file>]

A unit (.c .cc .cpp .cxx) belongs to the nearest folder above it that holds
a CMakeLists.txt, and only that file lists it: with norvo_add_library or
norvo_add_tests when the folder declares the library, with norvo_add_sources
when another folder does. Two rules, over the files git knows (tracked, and
new ones it does not ignore):

 - no CMakeLists.txt or .cmake file names a unit of another folder, whether
   as "../X.cpp" or through ${PROJECT_SOURCE_DIR} and its kin; printed as
       <cmake file> lists <unit>, a unit of <folder>/: list it there
 - every unit is compiled by a target of this build tree, as the tree's
   LayeringTable.txt records (source| and unit| records); printed as
       <unit> is compiled by no target of this tree

Units of folders only some trees build are skipped while this tree builds
none of them (BUILT_BY_SOME_TREES), and so are the mains of FOREIGN_MAINS.
An allow-list, when given, holds lines "<cmake file> <unit>" (relative to the
root; "#" starts a comment) for listings not moved yet; an entry that no
longer matches a listing fails the check, so the list only shrinks.
Exits 77 when the source root is not a git checkout.
"""
import os
import re
import subprocess
import sys

from allow_list import read_allow_list, take_allow_option
from layering_table import read_layering_table

UNIT = re.compile(r"\.(c|cc|cpp|cxx)$")
# A path-like token ending in a unit's extension, variables included.
LISTED = re.compile(r"(?<![\w./$}-])((?:\$\{\w+\}|[\w.+-])(?:[\w./+-]|\$\{\w+\})*\.(?:c|cc|cpp|cxx))(?![\w.])")
# Folders (relative to the root) built by some trees only.
BUILT_BY_SOME_TREES = {
    "Benchmarks": "the optimised tree builds the benchmarks",
    "Fuzz": "the sanitizer and libFuzzer trees build the fuzz targets",
}
# Mains that replace another one in some trees.
FOREIGN_MAINS = {
    "Fuzz/FuzzReplayMain.cpp": "the libFuzzer tree links libFuzzer's main instead",
}


def project_files(root):
    """The files git tracks or would track (relative paths), outside build trees."""
    result = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard", "-z"],
                            capture_output=True, text=True)
    if result.returncode != 0:
        print(f"{root} is not a git checkout: {result.stderr.strip()}")
        sys.exit(77)
    files, trees = [], {}

    def in_build_tree(folder):
        if folder not in trees:
            trees[folder] = bool(folder) and (os.path.isfile(os.path.join(root, folder, "CMakeCache.txt"))
                                              or in_build_tree(os.path.dirname(folder)))
        return trees[folder]

    for path in sorted(set(filter(None, result.stdout.split("\0")))):
        if os.path.isfile(os.path.join(root, path)) and not in_build_tree(os.path.dirname(path)):
            files.append(path)
    return files


def read_compiled(path, root):
    table = read_layering_table(path)
    return {os.path.relpath(unit, root) for units in [*table.sources.values(), *table.units.values()]
            for unit in units}


def owner_folder(unit, cmake_folders):
    folder = os.path.dirname(unit)
    while folder and folder not in cmake_folders:
        folder = os.path.dirname(folder)
    return folder


def listed_units(cmake_file, root):
    """Each unit path a CMake file names, resolved against its folder (None when it cannot be)."""
    folder = os.path.dirname(cmake_file)
    known = {"CMAKE_CURRENT_SOURCE_DIR": folder, "CMAKE_CURRENT_LIST_DIR": folder,
             "PROJECT_SOURCE_DIR": "", "CMAKE_SOURCE_DIR": ""}
    with open(os.path.join(root, cmake_file), errors="replace") as text:
        for number, line in enumerate(text, 1):
            line = line.split("#", 1)[0]
            for token in LISTED.findall(line):
                start = re.match(r"\$\{(\w+)\}/?", token)
                if start:
                    if start.group(1) not in known:
                        continue
                    path = os.path.join(known[start.group(1)], token[start.end():])
                elif "${" in token:
                    continue
                else:
                    path = os.path.join(folder, token)
                yield number, os.path.normpath(path)


def main(argv):
    args = list(argv[1:])
    allow_path = take_allow_option(args)
    if len(args) != 2:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    table, root = args[0], os.path.abspath(args[1])
    allowed = read_allow_list(allow_path, "<cmake file> <unit>") if allow_path else set()
    used = set()
    files = project_files(root)
    units = [f for f in files if UNIT.search(f)]
    unit_set = set(units)
    cmake_files = [f for f in files if os.path.basename(f) == "CMakeLists.txt" or f.endswith(".cmake")]
    cmake_folders = {os.path.dirname(f) for f in files if os.path.basename(f) == "CMakeLists.txt"}
    problems = []

    for cmake_file in cmake_files:
        here = os.path.dirname(cmake_file)
        for number, unit in listed_units(cmake_file, root):
            if unit not in unit_set:
                continue
            home = owner_folder(unit, cmake_folders)
            if home != here and (cmake_file, unit) in allowed:
                used.add((cmake_file, unit))
            elif home != here:
                problems.append(f"{cmake_file}:{number} lists {unit}, a unit of {home or '.'}/: list it there")

    compiled = read_compiled(table, root)
    some_trees = {folder for folder in BUILT_BY_SOME_TREES
                  if not any(u.startswith(folder + "/") for u in compiled)}
    for unit in units:
        if unit in compiled or unit in FOREIGN_MAINS:
            continue
        if unit.split("/", 1)[0] in some_trees:
            continue
        problems.append(f"{unit} is compiled by no target of this tree")

    for cmake_file, unit in sorted(allowed - used):
        problems.append(f"{allow_path}: allowed '{cmake_file} {unit}' is no longer listed outside its folder: "
                        "remove it")
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
