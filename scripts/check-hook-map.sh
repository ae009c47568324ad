#!/usr/bin/env bash
# Proves the hook tables of docs/ARCHITECTURE.md ("### Hook slots" and
# "### Setter hooks") name every hook of the tree and no other, and that each
# record and field is installed, built in or pending:
# - a slot is an `extern HookSlot<...> g<Name>;` declaration in a header; a
#   setter is a declaration of Set*Services, Set*Link, Set*Device or Set*Call
#   taking a pointer or reference, outside the test helpers; the older setters
#   the table lists need only be declared in the header their row names;
# - a row is "| `name` | `header` | fields | installed by |"; the fields are
#   "-" or backticked names, each optionally followed by " (built in: <why>)"
#   or " (pending)"; "installed by" holds backticked units, "built in: <why>"
#   or "pending";
# - a pending mark names an entry of
#   PlatformDependent/OSX/StartupProbe/PendingInstalls.h, and each entry there
#   a pending record or field of the tables.
# Whether the records are really filled is the start-up probe's business
# (CTest PlayerStartupSeams).
#   check-hook-map.sh <ARCHITECTURE.md>
#   check-hook-map.sh --planted <ARCHITECTURE.md>
# With --planted the check runs on copies with one fault planted each and
# passes only when it reports every one.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
exec python3 - "$root" "$@" <<'PY'
import os
import re
import subprocess
import sys
import tempfile

root = sys.argv[1]
args = sys.argv[2:]
planted = bool(args) and args[0] == "--planted"
if planted:
    args = args[1:]
if len(args) != 1 or not os.path.isfile(args[0]) or os.path.getsize(args[0]) == 0:
    sys.stderr.write("usage: check-hook-map.sh [--planted] <ARCHITECTURE.md>\n")
    sys.exit(2)
doc = args[0]
pending_header = os.path.join(root, "PlatformDependent/OSX/StartupProbe/PendingInstalls.h")
TABLES = ("### Hook slots", "### Setter hooks")
SLOT = re.compile(r"^\s*extern HookSlot<.*> +(g\w+);")
SETTER = re.compile(r"^\s*(?:static\s+)?(?:void|[A-Za-z_][\w:]*\s*\*)\s+(Set\w*(?:Services|Link|Device|Call))\s*\("
                    r"\s*(?:const\s+)?[\w:]+\s*[*&]")
TEST_HELPER = re.compile(r"(Tests|TestFixture|TestScope|Testing)\.h$")
FIELD = re.compile(r"`(\w+)`(?: \(([^)]*)\))?")


def headers():
    for top in ("Runtime", "PlatformDependent", "Platform"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(".h"):
                    yield os.path.join(folder, name)


def declared():
    slots, setters = set(), set()
    for path in headers():
        relative = os.path.relpath(path, root)
        helper = "/testing/" in relative or TEST_HELPER.search(relative)
        with open(path, errors="replace") as header:
            for line in header:
                m = SLOT.match(line)
                if m:
                    slots.add(m.group(1))
                m = SETTER.match(line)
                if m and not helper:
                    setters.add((relative, m.group(1)))
    return slots, setters


def pending_list():
    with open(pending_header) as header:
        text = header.read()
    body = text[text.index("kPendingInstalls"):]
    return set(re.findall(r'"([^"]+)"', body[:body.index(";")]))


def rows(path):
    """{table heading: [(line number, cells)]} of the two tables."""
    tables, current = {}, None
    with open(path) as page:
        for number, line in enumerate(page, 1):
            line = line.rstrip("\n")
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


def check(path):
    problems = []
    slots, setters = declared()
    pending = pending_list()
    tables = rows(path)
    for heading in TABLES:
        if heading not in tables:
            problems.append(f"no \"{heading}\" table")
    marked_pending = set()
    names = {heading: [] for heading in TABLES}
    for heading, table in tables.items():
        for number, cells in table:
            where = f"line {number}"
            if len(cells) != 4 or not re.fullmatch(r"`[\w:]+`", cells[0]):
                problems.append(f"{where}: not \"| `name` | `header` | fields | installed by |\"")
                continue
            name, header, fields, installed = cells[0].strip("`"), cells[1].strip("`"), cells[2], cells[3]
            names[heading].append((name, header))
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
        full = os.path.join(root, header)
        if (header, bare) in setters:
            continue
        if not os.path.isfile(full) or not re.search(r"\b%s\s*\(" % re.escape(bare), open(full, errors="replace").read()):
            print(f"extra setter: {name} ({header})")
            failed = True
    for name in sorted(marked_pending - pending):
        problems.append(f"{name} is marked pending, but PendingInstalls.h does not list it")
    for name in sorted(pending - marked_pending):
        problems.append(f"PendingInstalls.h lists {name}, which no row marks pending: take it out of the list")
    for problem in problems:
        print(f"problem: {problem}")
    if failed or problems:
        print(f"the hook tables of {path} do not match the hooks of the tree: add a row for each missing slot or setter "
              "(name, header, fields, installers), take out each extra one, and give each record and field its "
              "installers, \"built in: <why>\" or \"pending\"")
        return 1
    print(f"{path} names all {len(slots)} hook slots and {len(setters)} setters, each installed, built in or pending")
    return 0


if not planted:
    sys.exit(check(doc))

# Planted copies: each fault alone, each must be reported.
with open(doc) as page:
    original = page.read()
slot_rows = [l for l in original.splitlines() if re.match(r"^\| `g\w+` \|", l)]
setter_rows = [l for l in original.splitlines() if re.match(r"^\| `[\w:]*Set\w*` \|", l)]
first_slot = slot_rows[0]
first_slot_name = first_slot.split("`")[1]
field_row = next(l for l in slot_rows if re.search(r"\| `\w+`, `\w+`", l))
field_row_name = field_row.split("`")[1]
installed_row = next(l for l in slot_rows if l.split("|")[4].strip().startswith("`"))
installed_row_name = installed_row.split("`")[1]
pattern_setters = {name for _, name in declared()[1]}
first_setter = next(l for l in setter_rows if l.split("`")[1].split("::")[-1] in pattern_setters)
first_setter_name = first_setter.split("`")[1].split("::")[-1]


def add_row(text, heading, row):
    at = text.index(heading)
    separator = text.index("|---", at)
    end = text.index("\n", separator) + 1
    return text[:end] + row + "\n" + text[end:]


def with_fields(row, fields):
    cells = row.split("|")
    cells[3] = f" {fields} "
    return "|".join(cells)


def with_installers(row, installed):
    cells = row.split("|")
    cells[4] = f" {installed} "
    return "|".join(cells)


first_field = re.search(r"`(\w+)`", field_row.split("|")[3]).group(1)
cases = [
    ("a slot taken out", original.replace(first_slot + "\n", ""), f"missing: {first_slot_name}"),
    ("an unknown slot put in", add_row(original, TABLES[0], "| `gPlantedNoSuchHook` | `x` | - | `x` |"),
     "extra: gPlantedNoSuchHook"),
    ("a setter taken out", original.replace(first_setter + "\n", ""), f"missing setter: {first_setter_name}"),
    ("an unknown setter put in",
     add_row(original, TABLES[1], "| `SetPlantedServices` | `Runtime/Core/Hook.h` | - | `x` |"),
     "extra setter: SetPlantedServices"),
    ("a slot installed by tests only", original.replace(installed_row, with_installers(installed_row, "tests only")),
     f"problem: {installed_row_name} is marked \"tests only\""),
    ("a field with neither installers nor a built-in mark",
     original.replace(field_row, with_fields(field_row, field_row.split("|")[3].strip().replace(
         f"`{first_field}`", f"`{first_field}` (tests only)", 1))),
     f"problem: field {first_field} of {field_row_name} is marked \"tests only\""),
    ("a built-in mark without its reason",
     original.replace(field_row, with_fields(field_row, field_row.split("|")[3].strip().replace(
         f"`{first_field}`", f"`{first_field}` (built in: )", 1))),
     f"problem: field {first_field} of {field_row_name} is marked \"built in: \""),
    ("a pending mark the list lacks", original.replace(installed_row, with_installers(installed_row, "pending")),
     f"problem: {installed_row_name} is marked pending, but PendingInstalls.h does not list it"),
]
ok = True
with tempfile.TemporaryDirectory(prefix="norvo-hookmap.") as work:
    for what, text, expected in cases:
        copy = os.path.join(work, "ARCHITECTURE.md")
        with open(copy, "w") as page:
            page.write(text)
        result = subprocess.run([os.path.join(root, "scripts/check-hook-map.sh"), copy], capture_output=True, text=True)
        lines = result.stdout.splitlines()
        reported = result.returncode == 1 and any(line.startswith(expected) for line in lines)
        print(f"  planted case, {what}: {'reported' if reported else 'NOT reported'}")
        if not reported:
            ok = False
            print("\n".join("    " + line for line in lines))
if ok:
    print("the check catches every planted fault")
sys.exit(0 if ok else 1)
PY
