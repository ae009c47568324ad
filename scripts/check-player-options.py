#!/usr/bin/env python3
"""Fails when the options the code reads and the pages that list them differ.

    check-player-options.py <LayeringTable.txt>
    check-player-options.py --planted <LayeringTable.txt>

Three lists are compared, each in both directions (read but not listed, listed but read by nothing):
- Command-line options of norvo-player and norvo-native-tests: what the units (and their headers) of every library a
  suite library reaches, the test host linking them all, and the two executables' own units read through
  Runtime/Utilities/Argv.h, against the first
  column of the tables headed "| Option |" in docs/PLAYER-OPTIONS.md. Names are compared without letter case, as the
  player reads them. A unit that reads an option through a variable (a table of options) or walks the raw arguments
  (GetArgv) names its options as the first text of its table's rows ({"screen-width", ...}); one that does neither
  fails, unless VARIABLE_READS says why its names are not options of the player.
- Environment variables named NORVO_*: every such text in a unit of the same set that calls getenv (or
  GetStringFromEnv), against the first column of the tables headed "| Variable |" on the same page.
- The sample builder's options: the "-name" texts Runtime/Application/Tools/SampleBuilder.cpp compares the
  arguments with, against the list that follows "The builder's options" in Samples/README.md.
- The option rules the player and the test host check their command lines against (the {"name", least, most, ...}
  rows of PlatformDependent/OSX/PlayerOptionRules.cpp and Runtime/Testing/NativeTestHostOptions.cpp; a name ending
  in "*" takes every option that begins with the rest): each must hold every option of its table on the page (the
  one under "## Command line", the one under "## Test host"), or that program would name a real option as none.
The other programs of the tree (the start-up and runner probes, the fuzz targets, the benchmarks, the test tools)
read options of their own that no page lists; the layering table's "unit" records of other targets leave them out.
With --planted the check runs on copies of both pages with a listed option, variable and builder option taken out
and unknown ones put in, and on two planted units; it passes only when it reports each.
"""
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layering_table import read_layering_table  # noqa: E402
from planted_tree import report_planted  # noqa: E402

OPTIONS_PAGE = "docs/PLAYER-OPTIONS.md"
BUILDER_PAGE = "Samples/README.md"
BUILDER_UNIT = "Runtime/Application/Tools/SampleBuilder.cpp"
EXECUTABLES = ("norvo-player", "norvo-native-tests")
# Each program's option rules, and the heading of the page's section whose table they must hold.
RULES_UNITS = (("PlatformDependent/OSX/PlayerOptionRules.cpp", "## Command line"),
               ("Runtime/Testing/NativeTestHostOptions.cpp", "## Test host"))
RULE_ROW = re.compile(r'\{\s*"([A-Za-z][A-Za-z0-9-]*\*?)"\s*,\s*-?\d+\s*,')
# Units that pass option names through a variable without holding a table of them.
VARIABLE_READS = {
    "Runtime/Utilities/Argv.cpp": "the reader itself: its functions take the name they are given",
    "Runtime/Utilities/Argv.h": "the reader itself: its functions take the name they are given",
    "Runtime/Bindings/ApplicationBindings.cpp": "a script's Application.HasARGV and GetValueForARGV ask for names "
                                                "of the game's own",
}

ARGV_CALL = re.compile(r"\b(?:HasARGV|GetValuesForARGV|GetFirstValueForARGV|GetValueTextForARGV)\s*\(\s*([^)]*)\)")
RAW_ARGUMENTS = re.compile(r"\b(?:GetArgv|GetAllArguments)\s*\(\s*\)")
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')
OPTION_ROW = re.compile(r'\{\s*"([A-Za-z][A-Za-z0-9-]*)"\s*,')
ENV_CALL = re.compile(r"\b(?:getenv|secure_getenv|GetStringFromEnv)\s*\(")
NORVO_VARIABLE = re.compile(r'"(NORVO_[A-Z0-9_]+)"')
BUILDER_COMPARE = re.compile(r'\bname\s*==\s*"(-[A-Za-z][A-Za-z0-9-]*)"')
SPAN = re.compile(r"`([^`\n]+)`")
# A unit without any of these words reads nothing the check looks for.
READER_WORDS = re.compile(r"ARGV|GetArgv|GetAllArguments|getenv|GetStringFromEnv")


def strip_comments(text):
    """The text with // and /* */ comments blanked, string and character literals kept."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_table(path):
    """The repository root and the files the player and the test host are built from, relative to it."""
    table = read_layering_table(path)
    if not table.roots:
        sys.exit(f"check-player-options: {path} names no root")
    root = table.roots[0]
    # The test host links every suite library; the player's own library is among what they reach.
    scoped_libraries = {l for library, reach in table.closures.items() if library.endswith("_tests")
                        for l in reach if not l.endswith("_tests")}
    files = {unit for library in scoped_libraries for unit in table.sources.get(library, [])}
    files.update(f for f, libraries in table.owners.items() if scoped_libraries.intersection(libraries))
    files.update(unit for executable in EXECUTABLES for unit in table.units.get(executable, []))
    return root, sorted(os.path.relpath(f, root) for f in files)


def code_reads(root, units, extra_units=()):
    """(options, variables, problems): options by their name in lower case, each with its spelling and the
    units that read it; variables with the units that read them."""
    options, variables, problems = {}, {}, []
    for rel, path in [(u, os.path.join(root, u)) for u in units] + list(extra_units):
        try:
            text = open(path, errors="replace").read()
        except OSError:
            continue
        if not READER_WORDS.search(text):
            continue
        text = strip_comments(text)
        through_variable = bool(RAW_ARGUMENTS.search(text))
        for argument in ARGV_CALL.findall(text):
            # A choice between names (run ? "runNativeTests" : "listNativeTests") reads each of them.
            literals = STRING.findall(argument)
            for name in literals:
                options.setdefault(name.lower(), (name, set()))[1].add(rel)
            if not literals and not re.match(r"\s*(?:const\s+)?std::string\b", argument):
                through_variable = True
        if through_variable and rel not in VARIABLE_READS:
            rows = OPTION_ROW.findall(text)
            if not rows:
                problems.append(f"{rel} reads command-line options through a variable and holds no table of their "
                                "names ({\"name\", ...} rows)")
            for name in rows:
                options.setdefault(name.lower(), (name, set()))[1].add(rel)
        if ENV_CALL.search(text):
            for name in NORVO_VARIABLE.findall(text):
                variables.setdefault(name, set()).add(rel)
    return options, variables, problems


def table_first_cells(text, heading):
    """The first cell of each row of every table whose header's first cell is <heading>."""
    cells, inside = [], False
    for line in text.splitlines():
        if not line.startswith("|"):
            inside = False
            continue
        first = line.strip("|").split("|")[0].strip()
        if first == heading:
            inside = True
        elif inside and not re.fullmatch(r"-+", first):
            cells.append(first)
    return cells


def page_lists(text):
    """The options (by their name in lower case, with the page's spelling) and the variables the page lists."""
    options, variables = {}, set()
    for cell in table_first_cells(text, "Option"):
        for span in SPAN.findall(cell):
            if re.match(r"--?[A-Za-z]", span):
                name = span[1:].split()[0]
                options[name.lower()] = name
    for cell in table_first_cells(text, "Variable"):
        variables.update(s for s in SPAN.findall(cell) if re.fullmatch(r"NORVO_[A-Z0-9_]+", s))
    return options, variables


def builder_page_lists(text):
    """The options named at the start of the bullets that follow "The builder's options"."""
    block, inside = [], False
    for line in text.splitlines():
        if line.startswith("The builder's options"):
            inside = True
        elif inside and not line.strip() and len(block) > 1:
            break
        elif inside:
            block.append(line.strip())
    # A span may continue on the next line of its bullet.
    return {span.split()[0] for span in re.findall(r"`([^`]+)`", " ".join(block)) if re.match(r"-[A-Za-z]", span)}


def section_options(text, heading):
    """The options (lower case) of the "| Option |" tables in the page's section under that heading."""
    lines, inside = [], False
    for line in text.splitlines():
        if line.startswith("## "):
            inside = line.strip() == heading
        elif inside:
            lines.append(line)
    return set(page_lists("\n".join(lines))[0])


def rules_problems(text, rules_units):
    """A line for each option of a program's table on the page that its rules do not hold; rules_units are (path,
    name shown, heading) triples."""
    problems = []
    for path, shown, heading in rules_units:
        rules = [r.lower() for r in RULE_ROW.findall(strip_comments(open(path).read()))]
        if not rules:
            problems.append(f"{shown} holds no option rules ({{\"name\", least, most, ...}} rows)")
            continue
        for name in sorted(section_options(text, heading)):
            # "--datafolder": no option, named by the check as such.
            if name.startswith("-"):
                continue
            if not any(r == name or (r.endswith("*") and name.startswith(r[:-1])) for r in rules):
                problems.append(f"{shown} has no rule for -{name}, which {OPTIONS_PAGE} lists under \"{heading[3:]}\"")
    return problems


def check(reads, options_page, builder_page, builder_unit, rules_units=()):
    """The problems found, one line each, given what code_reads found; options_page and builder_page are (path,
    name shown) pairs."""
    options, variables, problems = reads[0], reads[1], list(reads[2])
    listed_options, listed_variables = page_lists(open(options_page[0]).read())
    problems += rules_problems(open(options_page[0]).read(), rules_units)
    page = options_page[1]
    for key in sorted(set(options) - set(listed_options)):
        name, readers = options[key]
        problems.append(f"{page} does not list the option -{name} ({', '.join(sorted(readers))} reads it)")
    for key in sorted(set(listed_options) - set(options)):
        problems.append(f"{page} lists the option -{listed_options[key]}, which nothing reads")
    for name in sorted(set(variables) - listed_variables):
        problems.append(f"{page} does not list the variable {name} ({', '.join(sorted(variables[name]))} reads it)")
    for name in sorted(listed_variables - set(variables)):
        problems.append(f"{page} lists the variable {name}, which nothing reads")
    read_by_builder = set(BUILDER_COMPARE.findall(strip_comments(open(builder_unit[0]).read())))
    listed_by_builder = builder_page_lists(open(builder_page[0]).read())
    for name in sorted(read_by_builder - listed_by_builder):
        problems.append(f"{builder_page[1]} does not list the builder option {name} ({builder_unit[1]} reads it)")
    for name in sorted(listed_by_builder - read_by_builder):
        problems.append(f"{builder_page[1]} lists the builder option {name}, which {builder_unit[1]} does not read")
    return problems


def real_paths(root):
    return ((os.path.join(root, OPTIONS_PAGE), OPTIONS_PAGE), (os.path.join(root, BUILDER_PAGE), BUILDER_PAGE),
            (os.path.join(root, BUILDER_UNIT), BUILDER_UNIT),
            tuple((os.path.join(root, unit), unit, heading) for unit, heading in RULES_UNITS))


def planted(root, units):
    options_page, builder_page, builder_unit, rules_units = real_paths(root)
    text = open(options_page[0]).read()
    builder_text = open(builder_page[0]).read()
    with tempfile.TemporaryDirectory(prefix="norvo-options.") as work:
        # The -vrmode row and the NORVO_PROXYSERVER row go; an option and a variable nothing reads join.
        kept = [line for line in text.splitlines()
                if not line.startswith("| `-vrmode") and not line.startswith("| `NORVO_PROXYSERVER`")]
        if len(kept) != len(text.splitlines()) - 2:
            sys.exit("check-player-options --planted: the page has no -vrmode or NORVO_PROXYSERVER row to take out")
        page = "\n".join(kept).replace("| `-batchmode` |",
                                        "| `-planted-unread-option` | Planted. |\n| `-batchmode` |", 1)
        page = page.replace("| `NORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER` |",
                            "| `NORVO_PLANTED_UNREAD` | Planted. |\n| `NORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER` |", 1)
        if "-planted-unread-option" not in page or "NORVO_PLANTED_UNREAD" not in page:
            sys.exit("check-player-options --planted: the page has no -batchmode or "
                     "NORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER row to plant beside")
        with open(os.path.join(work, "PLAYER-OPTIONS.md"), "w") as out:
            out.write(page)
        builder = builder_text.replace("- `-vsync-count <n>`", "- `-planted-builder-option <n>`", 1)
        if builder == builder_text:
            sys.exit("check-player-options --planted: Samples/README.md lists no -vsync-count to replace")
        with open(os.path.join(work, "README.md"), "w") as out:
            out.write(builder)
        unlisted = os.path.join(work, "PlantedOptionReader.cpp")
        with open(unlisted, "w") as out:
            out.write('// HasARGV("plantedInComment") is no read.\n'
                      'bool Planted()\n'
                      '{\n'
                      '    return HasARGV("plantedUnlistedOption") || getenv("NORVO_PLANTED_UNLISTED");\n'
                      '}\n')
        untabled = os.path.join(work, "PlantedTableReader.cpp")
        with open(untabled, "w") as out:
            out.write("bool Planted(const char* name) { return HasARGV(name); }\n")
        # The player's rules without the -popupwindow row.
        player_rules_path, player_rules_shown, player_heading = rules_units[0]
        rules_text = open(player_rules_path).read()
        short_rules = "\n".join(l for l in rules_text.splitlines() if '{"popupwindow",' not in l)
        if short_rules == rules_text:
            sys.exit(f"check-player-options --planted: {player_rules_shown} has no popupwindow rule to take out")
        planted_rules = os.path.join(work, "PlayerOptionRules.cpp")
        with open(planted_rules, "w") as out:
            out.write(short_rules)
        reads = code_reads(root, units, [("planted/PlantedOptionReader.cpp", unlisted),
                                         ("planted/PlantedTableReader.cpp", untabled)])
        problems = check(reads, (os.path.join(work, "PLAYER-OPTIONS.md"), OPTIONS_PAGE),
                         (os.path.join(work, "README.md"), BUILDER_PAGE), builder_unit,
                         ((planted_rules, "planted/PlayerOptionRules.cpp", player_heading),) + rules_units[1:])
    expected = [
        f"{OPTIONS_PAGE} does not list the option -vrmode (PlatformDependent/OSX/PlayerOptionRules.cpp, "
        "Runtime/VR/VRModule.cpp reads it)",
        f"{OPTIONS_PAGE} lists the option -planted-unread-option, which nothing reads",
        f"{OPTIONS_PAGE} does not list the option -plantedUnlistedOption (planted/PlantedOptionReader.cpp reads it)",
        f"{OPTIONS_PAGE} does not list the variable NORVO_PROXYSERVER (Runtime/Export/WWWCurl.cpp reads it)",
        f"{OPTIONS_PAGE} lists the variable NORVO_PLANTED_UNREAD, which nothing reads",
        f"{OPTIONS_PAGE} does not list the variable NORVO_PLANTED_UNLISTED (planted/PlantedOptionReader.cpp reads it)",
        "planted/PlantedTableReader.cpp reads command-line options through a variable and holds no table of their "
        "names ({\"name\", ...} rows)",
        f"planted/PlayerOptionRules.cpp has no rule for -planted-unread-option, which {OPTIONS_PAGE} lists under "
        "\"Command line\"",
        f"planted/PlayerOptionRules.cpp has no rule for -popupwindow, which {OPTIONS_PAGE} lists under "
        "\"Command line\"",
        f"{BUILDER_PAGE} does not list the builder option -vsync-count ({BUILDER_UNIT} reads it)",
        f"{BUILDER_PAGE} lists the builder option -planted-builder-option, which {BUILDER_UNIT} does not read",
    ]
    return report_planted(problems, expected,
                          "the check catches an option, a variable and a builder option taken out of the pages, "
                          "unknown ones put in, an unlisted option and variable of a planted unit, a planted "
                          "table without names and a program's rules without one of its options")


def main(argv):
    plant = len(argv) > 1 and argv[1] == "--planted"
    args = argv[2:] if plant else argv[1:]
    if len(args) != 1:
        sys.exit(f"usage: {argv[0]} [--planted] <LayeringTable.txt>")
    root, units = read_table(args[0])
    if plant:
        return planted(root, units)
    reads = code_reads(root, units)
    problems = check(reads, *real_paths(root))
    for line in problems:
        print(line)
    if problems:
        print(f"mend {OPTIONS_PAGE} (or {BUILDER_PAGE}): describe each option or variable the code reads in its "
              "table, and take out each one nothing reads")
        return 1
    options, variables, _ = reads
    print(f"{OPTIONS_PAGE} lists the {len(options)} options and {len(variables)} NORVO_ variables the player and the "
          f"test host read ({len(units)} files looked at); {BUILDER_PAGE} lists the builder's options")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
