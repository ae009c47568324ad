#!/usr/bin/env bash
# Proves the hook tables of docs/HOOKS.md ("## Hook slots" and
# "## Setter hooks") name every hook of the tree and no other, that each
# record and field is installed, built in or pending, that each slot says why
# it exists, and that the tree keeps the one hook shape:
# - a slot is an `extern HookSlot<...> g<Name>;` declaration in a header; a
#   setter is a declaration of Set*Services, Set*Link, Set*Device or Set*Call
#   taking a pointer or reference, outside the test helpers; the other setters
#   the table lists need only be declared in the header their row names;
# - a row is "| `name` | `header` | fields | installed by | why |"; the fields
#   are "-" or backticked names, each optionally followed by
#   " (built in: <why>)" or " (pending)"; "installed by" holds backticked
#   units, "built in: <why>" or "pending";
# - a slot's "why" is "upward: `caller` calls `callee`, ...", "suites: <what>"
#   or "module switch: <what>"; a "suites" slot carries its real record at
#   its definition (its row says "built in"), no unit outside the tests
#   installs a record in it, and some test unit installs one (Install,
#   ScopedHook or an optional ScopedHook's emplace).
#   With the layering table the configuration writes, an "upward" caller must
#   be the library of the unit that defines the slot, no callee may be in its
#   dependency closure, every unit the row names must belong to the caller or
#   a callee, and every callee must have one; in an "upward" row of fields,
#   a unit of the caller names the fields it installs, and each of them is
#   one that a suite replaces (else it is a direct call); the units a
#   "suites" or "module switch" row names belong to the slot's own library;
# - a setter's "why not a slot" is not empty;
# - no namespace-scope function pointer or record of a unit outside the tests
#   is set by a function visible to other units (scripts/hook_scan.py) unless
#   that function has a setter row;
# - no slot is read to check it and read again to call it (read it once into
#   a local);
# - no macro of a bindings unit defines a script call's function under a
#   pasted name (scripts/hook_scan.py): a row or a written-out call greps as
#   written;
# - a pending mark names an entry of
#   PlatformDependent/OSX/StartupProbe/PendingInstalls.h, and each entry there
#   a pending record or field of the tables.
# Whether the records are really filled is the start-up probe's business
# (CTest PlayerStartupSeams).
#   check-hook-map.sh <HOOKS.md> [<LayeringTable.txt>]
#   check-hook-map.sh --planted <HOOKS.md> [<LayeringTable.txt>]
# With --planted the check runs on copies (and on planted units) with one
# fault each and passes only when it reports every one.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
exec python3 - "$root" "$@" <<'PY'
import contextlib
import functools
import io
import os
import re
import sys

root = sys.argv[1]
sys.path.insert(0, os.path.join(root, "scripts"))
import hook_scan  # noqa: E402
from layering_table import read_layering_table  # noqa: E402

args = sys.argv[2:]
planted = bool(args) and args[0] == "--planted"
if planted:
    args = args[1:]
if not 1 <= len(args) <= 2 or not all(os.path.isfile(a) and os.path.getsize(a) > 0 for a in args):
    sys.stderr.write("usage: check-hook-map.sh [--planted] <HOOKS.md> [<LayeringTable.txt>]\n")
    sys.exit(2)
doc = args[0]
layering_path = args[1] if len(args) == 2 else None
pending_header = os.path.join(root, "PlatformDependent/OSX/StartupProbe/PendingInstalls.h")
TABLES = ("## Hook slots", "## Setter hooks")
ROW_FORM = "| `name` | `header` | fields | installed by | why |"
SLOT = re.compile(r"^\s*extern HookSlot<.*> +(g\w+);", re.M)
SLOT_DEFINITION = re.compile(r"\bconstinit HookSlot<.*> +(?:\w+::)*(g\w+)\b")
SETTER = re.compile(r"^\s*(?:static\s+)?(?:void|[A-Za-z_][\w:]*\s*\*)\s+(Set\w*(?:Services|Link|Device|Call))\s*\("
                    r"\s*(?:const\s+)?[\w:]+\s*[*&]", re.M)
TEST_HELPER = re.compile(r"(Tests|TestFixture|TestScope|Testing)\.h$")
FIELD = re.compile(r"`(\w+)`(?: \(([^)]*)\))?")
UPWARD = re.compile(r"^upward: `(\w+)` calls (`\w+`(?:, `\w+`)*)$")
UNIT = re.compile(r"`([\w/.+-]+\.(?:cpp|mm|c))`")
# A unit of the installers with the fields it installs, if it names them.
UNIT_FIELDS = re.compile(r"`([\w/.+-]+\.(?:cpp|mm|c))`(?: \(((?:`\w+`(?:, )?)+)\))?")


class Scan:
    """What the check reads of the sources, once; planted units are added. The slots, their definitions and the
    setters declared in headers are found on first use, once per scan."""

    def __init__(self, units, bindings):
        self.units = units
        self.pasted_names = hook_scan.pasted_names(bindings)
        self.kinds = hook_scan.pointer_types(units)
        self.setters = hook_scan.setters(units, self.kinds)
        self.double_reads = hook_scan.double_reads(units)
        self.tests = {relative for relative in units if is_test(relative)}
        self.base, self.planted = None, None

    def with_unit(self, relative, text):
        copy = Scan.__new__(Scan)
        blanked = hook_scan.blank(text)
        copy.base, copy.planted = self, relative
        copy.units = dict(self.units)
        copy.units[relative] = blanked
        copy.tests = self.tests | ({relative} if is_test(relative) else set())
        copy.kinds = tuple(tree | unit for tree, unit in zip(self.kinds, hook_scan.pointer_types({relative: blanked})))
        copy.setters = self.setters + [s for s in hook_scan.scan_unit(relative, blanked, copy.kinds)]
        copy.double_reads = self.double_reads + hook_scan.double_reads({relative: blanked})
        copy.pasted_names = self.pasted_names + (hook_scan.pasted_names({relative: text})
                                                 if hook_scan.is_bindings_unit(relative) else [])
        return copy

    @functools.cached_property
    def slots(self):
        return {m.group(1) for relative, text in self.units.items() if relative.endswith(".h") and "HookSlot" in text
                for m in SLOT.finditer(text)}

    @functools.cached_property
    def definitions(self):
        return {m.group(1): relative for relative, text in self.units.items()
                if relative.endswith(".cpp") and "HookSlot" in text for m in SLOT_DEFINITION.finditer(text)}

    @functools.cached_property
    def declared_setters(self):
        found = set()
        for relative, text in self.units.items():
            if not relative.endswith(".h") or not relative.startswith(hook_scan.SETTER_TOPS) or "Set" not in text:
                continue
            if "/testing/" in relative or TEST_HELPER.search(relative):
                continue
            found.update((relative, m.group(1)) for m in SETTER.finditer(text))
        return found

    @functools.lru_cache(maxsize=None)
    def replaced_by_tests(self, field):
        """Whether a test unit puts its own function in a record's field (not the one it saved)."""
        pattern = re.compile(r"\.\s*%s\s*=(?!=)(?!\s*(?:\w+\s*\.\s*)+%s\b)" % (field, field))
        return any(field in self.units[relative] and pattern.search(self.units[relative]) for relative in self.tests)

    @functools.lru_cache(maxsize=None)
    def installers(self, name):
        """(test units, other units) that put a record in the slot; putting back an empty one does not count."""
        pattern = re.compile(r"\b%s\s*\.\s*Install\s*\((?!\s*(?:nullptr\s*|[\w:]+\s*\(\s*\)\s*|[\w:]+\s*\{\s*\}\s*)\))"
                             r"|ScopedHook\b[^;{}]*[({]\s*(?:\w+::)*%s\s*,|\.\s*emplace\s*\(\s*(?:\w+::)*%s\s*,"
                             % (name, name, name))
        if self.base is None:
            found = [relative for relative, text in self.units.items() if name in text and pattern.search(text)]
        else:
            # A planted copy differs from its tree by one unit: only that one is read again.
            tests, others = self.base.installers(name)
            found = [r for r in tests + others if r != self.planted]
            if pattern.search(self.units[self.planted]):
                found.append(self.planted)
        return [r for r in found if r in self.tests], [r for r in found if r not in self.tests]


def is_test(relative):
    return hook_scan.is_test_unit(relative) or relative.startswith(("Benchmarks/", "Fuzz/"))


def read_layering(path):
    """(library of each unit, relative to the checkout; closure of each library)."""
    table = read_layering_table(path)
    source = table.roots[0] if table.roots else root
    # A file that several libraries compile counts as the last one's.
    return {os.path.relpath(path, source): libraries[-1] for path, libraries in table.owners.items()}, table.closures


def pending_list():
    with open(pending_header) as header:
        text = header.read()
    body = text[text.index("kPendingInstalls"):]
    return set(re.findall(r'"([^"]+)"', body[:body.index(";")]))


def rows(text):
    """{table heading: [(line number, cells)]} of the two tables."""
    tables, current = {}, None
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("#"):
            current = line if line in TABLES else None
            if current:
                tables[current] = []
            continue
        if current and line.startswith("| `"):
            tables[current].append((number, [c.strip() for c in line.split("|")[1:-1]]))
    return tables


def mark_problem(where, mark):
    if mark == "pending" or (mark.startswith("built in: ") and mark[len("built in: "):].strip()):
        return None
    return f"{where} is marked \"{mark}\", neither \"built in: <why>\" nor \"pending\""


def reason_problems(name, fields, installed, reason, scan, definitions, layering):
    if not reason.startswith(("upward: ", "suites: ", "module switch: ")) or not reason.split(": ", 1)[1].strip():
        return [f"{name} says why it exists as \"{reason}\", not \"upward: `caller` calls `callee`\", "
                "\"suites: <what>\" or \"module switch: <what>\""]
    upward = UPWARD.match(reason)
    if reason.startswith("upward: ") and not upward:
        return [f"{name}: \"{reason}\" is not \"upward: `caller` calls `callee`, ...\""]
    if reason.startswith("suites: "):
        tests, others = scan.installers(name)
        problems = []
        if not installed.startswith("built in: "):
            problems.append(f"{name} says suites replace it, but the start-up installs it: give the slot its real record "
                            "at its definition and mark it built in")
        for unit in others:
            problems.append(f"{name} says suites replace it, but {unit} installs it outside the tests")
        if not tests:
            problems.append(f"{name} says suites replace it, but no test installs it")
        if problems:
            return problems
    if layering is None:
        return []
    owners, closure = layering
    definition = definitions.get(name)
    own = owners.get(definition) if definition else None
    if own is None:
        return [f"{name}: no library holds the unit that defines it"]
    units = UNIT.findall(fields + " " + installed)
    problems = []
    if upward:
        caller = upward.group(1)
        callees = re.findall(r"`(\w+)`", upward.group(2))
        if caller != own:
            problems.append(f"{name} says `{caller}` calls upward, but `{definition}` belongs to `{own}`")
        for callee in callees:
            if callee == caller or callee in closure.get(caller, set()):
                problems.append(f"{name} says `{caller}` calls `{callee}` upward, but `{caller}` may link it")
            if not any(owners.get(unit) == callee for unit in units):
                problems.append(f"{name} says `{caller}` calls `{callee}`, but the row names no unit of `{callee}`")
        for unit in units:
            if owners.get(unit) not in [caller] + callees:
                problems.append(f"{name} names `{unit}` of `{owners.get(unit)}`, neither the caller nor a callee")
        # Each field on its own: one its caller's library installs stays a
        # field only while a suite replaces it.
        for unit, listed in UNIT_FIELDS.findall(installed) if fields != "-" else []:
            if owners.get(unit) != caller:
                continue
            if not listed:
                problems.append(f"{name}: `{unit}` of the caller `{caller}` installs fields it does not name: list them "
                                "after it")
            for field in re.findall(r"`(\w+)`", listed):
                if not scan.replaced_by_tests(field):
                    problems.append(f"field {field} of {name} is installed from `{unit}` inside `{caller}` and no suite "
                                    "replaces it: call it directly")
    else:
        for unit in units:
            if owners.get(unit) != own:
                problems.append(f"{name} is installed from `{unit}` of `{owners.get(unit)}`, not its own `{own}`: "
                                "say \"upward\"")
    return problems


def check(text, scan, layering, label):
    problems = []
    slots = scan.slots
    setters = scan.declared_setters
    definitions = scan.definitions
    pending = pending_list()
    tables = rows(text)
    for heading in TABLES:
        if heading not in tables:
            problems.append(f"no \"{heading}\" table")
    marked_pending = set()
    names = {heading: [] for heading in TABLES}
    for heading, table in tables.items():
        for number, cells in table:
            where = f"line {number}"
            if len(cells) != 5 or not re.fullmatch(r"`[\w:]+`", cells[0]):
                problems.append(f"{where}: not \"{ROW_FORM}\"")
                continue
            name, header, fields, installed, reason = (cells[0].strip("`"), cells[1].strip("`"), cells[2], cells[3],
                                                       cells[4])
            names[heading].append((name, header))
            if heading == TABLES[0]:
                problems.extend(reason_problems(name, fields, installed, reason, scan, definitions, layering))
            elif not reason:
                problems.append(f"{name} stays a setter without saying why")
            if "tests only" in installed or "tests only" in fields:
                problems.append(f"{name} is marked \"tests only\": install it in the start-up, or mark it built in")
            if installed == "pending":
                marked_pending.add(name)
            elif installed.startswith("built in:"):
                problem = mark_problem(name, installed)
                if problem:
                    problems.append(problem)
            elif "`" not in installed:
                problems.append(f"{name} has neither installers nor a built-in mark: \"{installed}\"")
            if fields == "-":
                continue
            at = 0
            for m in FIELD.finditer(fields):
                between = fields[at:m.start()]
                if between not in ("", ", "):
                    break
                at = m.end()
                if m.group(2) is not None:
                    problem = mark_problem(f"field {m.group(1)} of {name}", m.group(2))
                    if problem:
                        problems.append(problem)
                    elif m.group(2) == "pending":
                        marked_pending.add(f"{name}.{m.group(1)}")
            if at != len(fields) or at == 0:
                problems.append(f"{name}: the fields \"{fields}\" are not \"-\" or backticked names with their marks")
    named_slots = {name for name, _ in names[TABLES[0]]}
    for name in sorted(slots - named_slots):
        print(f"missing: {name}")
    for name in sorted(named_slots - slots):
        print(f"extra: {name}")
    failed = bool(slots ^ named_slots)
    named_setters = {(header, name.split("::")[-1]) for name, header in names[TABLES[1]]}
    for header, name in sorted(setters - named_setters):
        print(f"missing setter: {name} ({header})")
        failed = True
    for name, header in names[TABLES[1]]:
        bare = name.split("::")[-1]
        if (header, bare) in setters:
            continue
        full = os.path.join(root, header)
        if not os.path.isfile(full) or not re.search(r"\b%s\s*\(" % re.escape(bare), open(full, errors="replace").read()):
            print(f"extra setter: {name} ({header})")
            failed = True
    setter_names = {bare for _, bare in named_setters}
    for setter in scan.setters:
        if setter.function.split("::")[-1] not in setter_names:
            print(f"setter not a slot: {setter.unit}:{setter.line}: {setter.variable} is set by {setter.function}; "
                  "make it a HookSlot, or give its setter a row with the reason")
            failed = True
    for read in scan.double_reads:
        print(f"read twice: {read.unit}:{read.line}: {read.read} is tested, then read again to call it; "
              "read it once into a local")
        failed = True
    for pasted in scan.pasted_names:
        print(f"pasted name: {pasted.unit}:{pasted.line}: a macro defines {pasted.name}; make the call a row "
              "(bindings::GetField, Get, Invoke ...) or write it out, so that its function greps as written")
        failed = True
    for name in sorted(marked_pending - pending):
        problems.append(f"{name} is marked pending, but PendingInstalls.h does not list it")
    for name in sorted(pending - marked_pending):
        problems.append(f"PendingInstalls.h lists {name}, which no row marks pending: take it out of the list")
    for problem in problems:
        print(f"problem: {problem}")
    if failed or problems:
        print(f"the hook tables of {label} do not match the hooks of the tree: add a row for each missing slot or "
              "setter (name, header, fields, installers, why), take out each extra one, give each record and field "
              "its installers, \"built in: <why>\" or \"pending\", and keep each hook a slot read once")
        return 1
    print(f"{label} names all {len(slots)} hook slots and {len(named_setters)} setters, each installed, built in or "
          f"pending, with its reason{' checked against the libraries' if layering else ''}")
    return 0


with open(doc) as page:
    original = page.read()
tree = Scan(hook_scan.read_units(root), hook_scan.read_bindings(root))
layering = read_layering(layering_path) if layering_path else None
if not planted:
    sys.exit(check(original, tree, layering, doc))

# Planted copies: each fault alone, each must be reported.
slot_rows = [l for l in original.splitlines() if re.match(r"^\| `g\w+` \|", l)]
setter_rows = [l for l in original.splitlines() if re.match(r"^\| `[\w:]*Set\w*` \|", l)]
first_slot = slot_rows[0]
first_slot_name = first_slot.split("`")[1]
field_row = next(l for l in slot_rows if re.search(r"\| `\w+`, `\w+`", l))
field_row_name = field_row.split("`")[1]
installed_row = next(l for l in slot_rows if l.split("|")[4].strip().startswith("`"))
installed_row_name = installed_row.split("`")[1]
upward_row = next(l for l in slot_rows if UPWARD.match(l.split("|")[5].strip()))
upward_row_name = upward_row.split("`")[1]
upward_caller = UPWARD.match(upward_row.split("|")[5].strip()).group(1)
unbacked_row = next(l for l in slot_rows if l.split("|")[5].strip().startswith("upward: ")
                    and not tree.installers(l.split("`")[1])[0])
unbacked_row_name = unbacked_row.split("`")[1]
pattern_setters = {name for _, name in tree.declared_setters}
first_setter = next(l for l in setter_rows if l.split("`")[1].split("::")[-1] in pattern_setters)
first_setter_name = first_setter.split("`")[1].split("::")[-1]


def add_row(text, heading, row):
    at = text.index(heading)
    separator = text.index("|---", at)
    end = text.index("\n", separator) + 1
    return text[:end] + row + "\n" + text[end:]


def with_cell(row, index, value):
    cells = row.split("|")
    cells[index] = f" {value} "
    return "|".join(cells)


first_field = re.search(r"`(\w+)`", field_row.split("|")[3]).group(1)
planted_setter = ("Runtime/Planted/PlantedSetter.cpp",
                  "namespace\n{\n    void (*gPlantedCall)() = nullptr;\n}\n\n"
                  "void SetPlantedCall(void (*call)())\n{\n    gPlantedCall = call;\n}\n")
# One planted unit per shape of setter the scan must see through: a
# function type whose parameters hold a pointer, an atomic exchange whose
# result is returned, an interface pointer, a table entry and a class's
# static set by an inline function of a header; each with the line that
# defines what it sets.
setter_shapes = [
    ("a function type with a pointer parameter", "Runtime/Planted/PlantedTyped.cpp",
     "typedef void PlantedTypedCall(int* value);\nnamespace\n{\n    PlantedTypedCall* gPlantedTyped = nullptr;\n}\n\n"
     "void SetPlantedTyped(PlantedTypedCall* call)\n{\n    gPlantedTyped = call;\n}\n", "gPlantedTyped", "SetPlantedTyped", 4),
    ("an exchange whose result is returned", "Runtime/Planted/PlantedSwap.cpp",
     "using PlantedSwapCall = void (*)();\nnamespace\n{\n    std::atomic<PlantedSwapCall> gPlantedSwapped{nullptr};\n}\n\n"
     "PlantedSwapCall SwapPlantedCall(PlantedSwapCall call)\n{\n    return gPlantedSwapped.exchange(call);\n}\n",
     "gPlantedSwapped", "SwapPlantedCall", 4),
    ("an interface pointer", "Runtime/Planted/PlantedInterface.cpp",
     "class PlantedInterface\n{\npublic:\n    virtual ~PlantedInterface() {}\n    virtual void Call() = 0;\n};\n\n"
     "namespace\n{\n    PlantedInterface* gPlantedInterface = nullptr;\n}\n\n"
     "void SetPlantedInterface(PlantedInterface* instance)\n{\n    gPlantedInterface = instance;\n}\n",
     "gPlantedInterface", "SetPlantedInterface", 10),
    ("a table entry", "Runtime/Planted/PlantedTable.cpp",
     "using PlantedEntry = void (*)(int);\nnamespace\n{\n    PlantedEntry gPlantedTable[4] = {};\n}\n\n"
     "void RegisterPlantedEntry(int slot, PlantedEntry entry)\n{\n    gPlantedTable[slot] = entry;\n}\n",
     "gPlantedTable", "RegisterPlantedEntry", 4),
    ("an inline setter of a header", "Runtime/Planted/PlantedHolder.h",
     "#pragma once\nusing PlantedHeldCall = void (*)();\n\nclass PlantedHolder\n{\npublic:\n"
     "    static void SetHeldCall(PlantedHeldCall call) { s_HeldCall = call; }\n\nprivate:\n"
     "    static PlantedHeldCall s_HeldCall;\n};\n", "s_HeldCall", "SetHeldCall", 10),
]

suites_row = next(l for l in slot_rows if l.split("|")[5].strip().startswith("suites: ")
                  and UNIT.search(l.split("|")[4]))
suites_row_name = suites_row.split("`")[1]
suites_unit = UNIT.search(suites_row.split("|")[4]).group(1)
planted_suites_install = ("Runtime/Planted/PlantedSuitesInstall.cpp",
                          f"void InstallPlanted()\n{{\n    {suites_row_name}.Install(&PlantedRecord);\n}}\n")
planted_pasted = ("Runtime/Planted/PlantedBindings.cpp",
                  "// A getter under a pasted name.\n"
                  "#define PLANTED_GETTER(Name, field) \\\n"
                  "    float Planted_Get_##Name(MonoObject* self) { return PlantedOf(self).field; }\n"
                  "PLANTED_GETTER(Radius, m_Radius)\n")
planted_read = ("Runtime/Planted/PlantedRead.cpp",
                "void CallPlanted(Camera& camera)\n{\n"
                "    if (gCameraRenderingHooks.Get().cull != nullptr)\n"
                "        gCameraRenderingHooks.Get().cull(camera);\n}\n")
cases = [
    ("a slot taken out", original.replace(first_slot + "\n", ""), None, f"missing: {first_slot_name}"),
    ("an unknown slot put in",
     add_row(original, TABLES[0], "| `gPlantedNoSuchHook` | `x` | - | `x` | suites: none |"), None,
     "extra: gPlantedNoSuchHook"),
    ("a setter taken out", original.replace(first_setter + "\n", ""), None, f"missing setter: {first_setter_name}"),
    ("an unknown setter put in",
     add_row(original, TABLES[1], "| `SetPlantedServices` | `Runtime/Core/Hook.h` | - | `x` | none |"), None,
     "extra setter: SetPlantedServices"),
    ("a slot installed by tests only", original.replace(installed_row, with_cell(installed_row, 4, "tests only")),
     None, f"problem: {installed_row_name} is marked \"tests only\""),
    ("a field with neither installers nor a built-in mark",
     original.replace(field_row, with_cell(field_row, 3, field_row.split("|")[3].strip().replace(
         f"`{first_field}`", f"`{first_field}` (tests only)", 1))), None,
     f"problem: field {first_field} of {field_row_name} is marked \"tests only\""),
    ("a built-in mark without its reason",
     original.replace(field_row, with_cell(field_row, 3, field_row.split("|")[3].strip().replace(
         f"`{first_field}`", f"`{first_field}` (built in: )", 1))), None,
     f"problem: field {first_field} of {field_row_name} is marked \"built in: \""),
    ("a pending mark the list lacks", original.replace(installed_row, with_cell(installed_row, 4, "pending")), None,
     f"problem: {installed_row_name} is marked pending, but PendingInstalls.h does not list it"),
    ("a slot without its reason", original.replace(first_slot, with_cell(first_slot, 5, "because")), None,
     f"problem: {first_slot_name} says why it exists as \"because\""),
    ("a suites reason no test backs",
     original.replace(unbacked_row, with_cell(unbacked_row, 5, "suites: none really")), None,
     f"problem: {unbacked_row_name} says suites replace it, but no test installs it"),
    ("a suites slot the start-up installs",
     original.replace(suites_row, with_cell(suites_row, 4, f"`{suites_unit}`")), None,
     f"problem: {suites_row_name} says suites replace it, but the start-up installs it"),
    ("a suites slot a unit outside the tests installs", original, planted_suites_install,
     f"problem: {suites_row_name} says suites replace it, but {planted_suites_install[0]} installs it outside the tests"),
    ("a setter of a planted unit", original, planted_setter,
     f"setter not a slot: {planted_setter[0]}:3: gPlantedCall is set by SetPlantedCall"),
    ("a slot read twice in a planted unit", original, planted_read,
     f"read twice: {planted_read[0]}:3: gCameraRenderingHooks.Get().cull"),
    ("a bindings function under a pasted name", original, planted_pasted,
     f"pasted name: {planted_pasted[0]}:3: a macro defines Planted_Get_##Name"),
]
cases += [(f"a setter through {what}", original, (unit, text),
           f"setter not a slot: {unit}:{line}: {variable} is set by {function}")
          for what, unit, text, variable, function, line in setter_shapes]
if layering:
    def owners_of(unit):
        return layering[0].get(unit)

    wrong_caller = "norvo_planted_library"
    # An upward row with fields, and a unit of its caller (the slot's own
    # unit) added to its installers: the two faults of a caller's install.
    own_row = next(l for l in slot_rows if UPWARD.match(l.split("|")[5].strip()) and l.split("|")[3].strip() != "-"
                   and owners_of(tree.definitions.get(l.split("`")[1], "")) == UPWARD.match(
                       l.split("|")[5].strip()).group(1))
    own_row_name = own_row.split("`")[1]
    own_caller = UPWARD.match(own_row.split("|")[5].strip()).group(1)
    own_unit = tree.definitions[own_row_name]
    kept_field = next(f for f in FIELD.findall(own_row.split("|")[3]) if not tree.replaced_by_tests(f[0]))[0]
    own_installers = own_row.split("|")[4].strip()
    cases += [
        ("a field installed inside the caller that no suite replaces",
         original.replace(own_row, with_cell(own_row, 4, f"{own_installers}, `{own_unit}` (`{kept_field}`)")), None,
         f"problem: field {kept_field} of {own_row_name} is installed from `{own_unit}` inside `{own_caller}`"),
        ("a unit of the caller that does not name its fields",
         original.replace(own_row, with_cell(own_row, 4, f"{own_installers}, `{own_unit}`")), None,
         f"problem: {own_row_name}: `{own_unit}` of the caller `{own_caller}` installs fields it does not name"),
        ("an upward reason with another caller",
         original.replace(upward_row, with_cell(upward_row, 5, upward_row.split("|")[5].strip().replace(
             f"`{upward_caller}`", f"`{wrong_caller}`", 1))), None,
         f"problem: {upward_row_name} says `{wrong_caller}` calls upward"),
        ("an upward reason whose callee the caller links",
         original.replace(upward_row, with_cell(upward_row, 5, f"upward: `{upward_caller}` calls `norvo_core`")), None,
         f"problem: {upward_row_name} says `{upward_caller}` calls `norvo_core` upward, but `{upward_caller}` may "
         "link it"),
    ]
ok = True
for what, text, unit, expected in cases:
    scan = tree.with_unit(*unit) if unit else tree
    output = io.StringIO()
    with contextlib.redirect_stdout(output):
        code = check(text, scan, layering, "the planted copy")
    lines = output.getvalue().splitlines()
    reported = code == 1 and any(line.startswith(expected) for line in lines)
    print(f"  planted case, {what}: {'reported' if reported else 'NOT reported'}")
    if not reported:
        ok = False
        print("\n".join("    " + line for line in lines))
if ok:
    print("the check catches every planted fault")
sys.exit(0 if ok else 1)
PY
