#!/usr/bin/env python3
"""Fails where the suites and the test libraries leave the rules of docs/CONVENTIONS.md ("Tests").

    check-test-layout.py <LayeringTable.txt> --allow <suites-named-otherwise.txt>
    check-test-layout.py --planted <LayeringTable.txt> --allow <suites-named-otherwise.txt>

- A suite declared in <Unit>Tests.cpp, a unit of a suite library (<library>_tests), is named after its file:
  <Unit>Tests or <Unit>, with a leading word where the plain name is taken by a suite of another folder
  (PhysicsCloth in Platform/PhysicsSdk/ClothTests.cpp beside Runtime/Dynamics/ClothTests.cpp). The allow list
  names the suites that keep another name, one "<file> <suite>" a line; an entry that no longer holds fails too.
  External/ follows its own folders.
- A test library, one the player does not link (PLAYER_LIBRARY's reach) and no suite library, keeps its units in a
  testing/ folder beside the code it serves. The test runner's Runtime/Testing, the tools' Runtime/Application/Tools
  and the folders outside Runtime/, Platform/ and PlatformDependent/ (samples, fuzzing, External) follow their own.
With --planted the check runs on the table with a planted suite of another name, a planted allow entry that holds
nothing and a planted test library outside testing/ added; it passes only when it reports each, and nothing else.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from allow_list import read_allow_list  # noqa: E402
from layering_table import read_layering_table  # noqa: E402
from planted_tree import report_planted  # noqa: E402

PLAYER_LIBRARY = "norvo_shell"  # what norvo-player links (PlatformDependent/OSX/CMakeLists.txt)
TEST_LIBRARY_ROOTS = ("Runtime/", "Platform/", "PlatformDependent/")
OWN_FOLDERS = ("Runtime/Testing/", "Runtime/Application/Tools/")
SUITE = re.compile(r"^\s*(?:UNITTEST_)?SUITE\(\s*(\w+)", re.M)
# A unit that adds tests to a suite a header declares opens its namespace.
SUITE_NAMESPACE = re.compile(r"^\s*namespace Suite(\w+)", re.M)


def read_table(path):
    """(root, closures by library, units by library), the units relative to the root."""
    table = read_layering_table(path)
    if not table.roots:
        sys.exit(f"check-test-layout: {path} names no root")
    root = table.roots[0]
    return root, table.closures, {lib: [os.path.relpath(u, root) for u in us] for lib, us in table.sources.items()}


def suites_in(text):
    return sorted(set(SUITE.findall(text)) | set(SUITE_NAMESPACE.findall(text)))


def suites_of(path):
    return suites_in(open(path, errors="replace").read())


def check(root, closures, units, allow, allow_name, read=suites_of):
    problems = []
    held = set()
    for library in sorted(units):
        if not library.endswith("_tests"):
            continue
        for unit in sorted(units[library]):
            name = os.path.basename(unit)
            if unit.startswith("External/") or not name.endswith("Tests.cpp"):
                continue
            stem = name[: -len("Tests.cpp")]
            try:
                suites = read(os.path.join(root, unit))
            except OSError as error:
                problems.append(f"{unit}: cannot be read ({error.strerror}); configure the tree again")
                continue
            for suite in suites:
                if re.fullmatch(r"\w*" + re.escape(stem) + r"(?:Tests)?", suite):
                    continue
                if (unit, suite) in allow:
                    held.add((unit, suite))
                    continue
                problems.append(f"{unit}: the suite {suite} is not named after its file ({stem}Tests): rename it, "
                                f"or list it in {allow_name} with the reason")
    for unit, suite in sorted(allow - held):
        problems.append(f"{allow_name}: '{unit} {suite}' names no suite that needs listing: take it out")
    if PLAYER_LIBRARY not in closures:
        problems.append(f"the layering table has no {PLAYER_LIBRARY}, the library the player links")
        return problems
    player = set(closures[PLAYER_LIBRARY])
    for library in sorted(closures):
        if library.endswith("_tests") or library in player:
            continue
        for unit in sorted(units.get(library, [])):
            if not unit.startswith(TEST_LIBRARY_ROOTS) or unit.startswith(OWN_FOLDERS):
                continue
            if "testing" not in unit.split("/")[:-1]:
                problems.append(f"{unit} belongs to the test library {library} but lies outside a testing/ folder")
    return problems


def planted(root, closures, units, allow, allow_name):
    # The planted suite units exist only here; the check reads them through read().
    files = {
        "Runtime/Planted/PlantedWidgetTests.cpp": "SUITE(PlantedGadgetTests)\n{\n}\n",
        "Runtime/Planted/PlantedFrameTests.cpp": "SUITE(PlantedFrame)\n{\n}\nSUITE(NorvoPlantedFrameTests)\n{\n}\n",
        "Runtime/Planted/PlantedSharedTests.cpp": "namespace SuitePlantedHeaderSuite\n{\n}\n",
    }
    contents = {os.path.join(root, name): text for name, text in files.items()}

    def read(path):
        return suites_in(contents[path]) if path in contents else suites_of(path)

    units = dict(units)
    units["norvo_planted_tests"] = list(files)
    units["norvo_planted_testing"] = ["Runtime/Planted/PlantedFixture.cpp", "Runtime/Planted/testing/Kept.cpp"]
    closures = dict(closures)
    closures["norvo_planted_tests"] = ["norvo_planted_tests"]
    closures["norvo_planted_testing"] = ["norvo_planted_testing"]
    allow = allow | {("Runtime/Planted/PlantedSharedTests.cpp", "PlantedHeaderSuite"),
                     ("Runtime/Planted/PlantedGoneTests.cpp", "PlantedGone")}
    problems = check(root, closures, units, allow, allow_name, read)
    expected = [
        "Runtime/Planted/PlantedWidgetTests.cpp: the suite PlantedGadgetTests is not named after its file "
        f"(PlantedWidgetTests): rename it, or list it in {allow_name} with the reason",
        f"{allow_name}: 'Runtime/Planted/PlantedGoneTests.cpp PlantedGone' names no suite that needs listing: take "
        "it out",
        "Runtime/Planted/PlantedFixture.cpp belongs to the test library norvo_planted_testing but lies outside a "
        "testing/ folder",
    ]
    return report_planted(problems, expected,
                          "the check catches a suite named after no file, a stale allow entry and a test library "
                          "unit outside testing/, and passes the suites named after their file and a listed one")


def main(argv):
    args = argv[1:]
    plant = bool(args) and args[0] == "--planted"
    if plant:
        args = args[1:]
    if len(args) != 3 or args[1] != "--allow":
        sys.exit(f"usage: {argv[0]} [--planted] <LayeringTable.txt> --allow <suites-named-otherwise.txt>")
    root, closures, units = read_table(args[0])
    allow = read_allow_list(args[2], "<file> <suite>")
    allow_name = os.path.relpath(os.path.abspath(args[2]), root)
    if plant:
        return planted(root, closures, units, allow, allow_name)
    problems = check(root, closures, units, allow, allow_name)
    for line in problems:
        print(line)
    if problems:
        return 1
    suites = sum(1 for lib in units if lib.endswith("_tests") for u in units[lib]
                 if u.endswith("Tests.cpp") and not u.startswith("External/"))
    print(f"the suites of {suites} test units are named after their file or listed in {allow_name} "
          f"({len(allow)} entries); every test library lies in a testing/ folder")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
