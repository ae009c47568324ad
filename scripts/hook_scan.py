"""What check-hook-map.sh reads of the sources besides the slot declarations.

    units = read_units(root)            {relative path: text with comments,
                                         strings and directives blanked}
    kinds = pointer_types(units)
    setters(units, kinds)               [Setter]: hooks that are not slots
    double_reads(units)                 [DoubleRead]: slots read to check, then
                                        read again to call
    bindings = read_bindings(root)      {relative path: text} of the bindings
                                        units, as written
    pasted_names(bindings)              [PastedName]: functions a macro of a
                                        bindings unit defines under a pasted name

A setter here is a function pointer, record of function pointers, pointer to
such a record or pointer to an interface, held at namespace scope or as a
class's static member in a unit outside the tests, that a function visible to
other units sets from its parameters: by assignment to it, to one of its
entries or fields (`g[i] = f`, `g.f = f`), or by `store` or `exchange`
(`return g.exchange(f)`), in a unit's function or in an inline function of a
header. A record is a struct whose data members are all function pointers, or
function types' pointers (`typedef void F(int*); F* f;`); an interface is a
class of virtual functions and no data. A double read is a slot's record or
field (`gX.Get()`, `gX.Get().f`, `gX.Get()->f`) tested and then called within
four lines. A pasted name is a function a `#define` of a bindings unit (a
unit outside the tests whose file name holds "Binding") declares under a name
made with `##`: its script call's function would grep to nothing.
"""
import os
import re
from collections import namedtuple

Setter = namedtuple("Setter", "unit line variable function")
DoubleRead = namedtuple("DoubleRead", "unit line read")
PastedName = namedtuple("PastedName", "unit line name")

TOPS = ("Runtime", "PlatformDependent", "Platform", "Benchmarks", "Fuzz", "Samples", "Tools")
SETTER_TOPS = ("Runtime/", "PlatformDependent/", "Platform/")
TEST_UNIT = re.compile(r"(Tests?|TestFixture|TestScope|Testing|Fixture|TestSupport|TestHelpers|TestData)\.(h|cpp)$")
SOURCE = (".cpp", ".h", ".c", ".mm")

BLANKED = re.compile(r'//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])\'', re.S)
DIRECTIVE = re.compile(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", re.M)
ALIAS = re.compile(r"\b(?:using|typedef)\b")
POINTER_ALIAS = (re.compile(r"using\s+(\w+)\s*=[^;{}]*\(\s*\*\s*\)\s*\("),
                 re.compile(r"typedef\s+[^;{}]*\(\s*\*\s*(\w+)\s*\)\s*\("))
PARAMETERS = r"\((?:[^;()]|\([^;()]*\))*\)"
FUNCTION_ALIAS = (re.compile(r"using\s+(\w+)\s*=\s*[\w:<>\s*&]+" + PARAMETERS + r"\s*(?:noexcept\s*)?;"),
                  re.compile(r"typedef\s+[\w:<>\s*&]+?\b(\w+)\s*" + PARAMETERS + r"\s*;"))
STRUCT = re.compile(r"\bstruct\s+(\w+)\s*(?::[^{;]*)?\{")
CLASS = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^{;]*)?\{")
NOT_DATA = re.compile(r"^(?:using|typedef|friend|template|enum|struct|class|static_assert|static\s)\b")
POINTER_FIELD = re.compile(r"^[\w:<>\s*&,]+\(\s*\*\s*\w+\s*\)\s*\(.*\)\s*(?:=\s*nullptr|\{\s*\})?$", re.S)
NAMED_FIELD = re.compile(r"^(?:const\s+)?([\w:]+)\s*(\*)?\s*\w+\s*(?:=\s*nullptr|\{\s*\})?$")
ACCESS = re.compile(r"^(?:public|private|protected)\s*:\s*")
VARIABLE = re.compile(r"^(?:(?:static|inline|constinit|thread_local)\s+)*"
                      r"(?P<type>(?:const\s+)?(?:std::atomic\s*<[^;=]*>|[\w:]+)\s*\**)\s*(?:\w+::)*(?P<name>\w+)\s*"
                      r"(?:\[[^\]]*\]\s*)*(?:=[^;]*|\{[^;]*\}|\(\s*(?:nullptr|NULL|0)?\s*\))?$", re.S)
POINTER_VARIABLE = re.compile(r"^(?:(?:static|inline|thread_local)\s+)*[\w:<>\s*&]+\(\s*\*\s*(?:\w+::)*(?P<name>\w+)\s*"
                              r"(?:\[[^\]]*\]\s*)*\)\s*\([^;]*\)\s*(?:=[^;]*)?$", re.S)
NOT_VARIABLE = re.compile(r"^(?:using|typedef|extern|friend|template|return|class|struct|enum|namespace|constexpr|"
                          r"const\b|static\s+const\b|static\s+constexpr)\b")
INITIALIZED = re.compile(r"^(?:(?:static|inline|constinit|thread_local|const|constexpr)\s+)*[\w:<>,\s*&]+[\s*&]\w+$")
# Written so that no text has two ways to match: a head that is no function
# would otherwise backtrack through every split of its tail.
FUNCTION_HEAD = re.compile(r"(?<![\w:~])([\w:~]+)\s*\((?P<params>[^()]*(?:\([^()]*\)[^()]*)*)\)"
                           r"(?:\s|const|noexcept|override|final)*(?:->[\w:<>*&\s]+)*$")
# To the variable, one of its entries or one of its fields; or through its
# atomic store or exchange, whatever is done with the result.
ASSIGNMENT = (re.compile(r"^(?:return\s+)?(\w+)\s*(?:\[[^\]]*\]\s*|\.\s*\w+\s*)*=(?!=)\s*(.*)$", re.S),
              re.compile(r"^(?:return\s+|[\w:<>*&\s]+=\s*)?(\w+)\s*\.\s*(?:store|exchange)\s*\((.*)\)$", re.S))
CLASS_HEAD = re.compile(r"(?:^|[\s;>])(?:class|struct|union)\b[^{};()=]*$")
BRACE = re.compile(r"[{};]")
PARAMETER_WORDS = {"const", "volatile", "void", "bool", "char", "int", "unsigned", "signed", "long", "short", "float",
                   "double", "auto", "struct", "class", "nullptr"}
SLOT_READ = re.compile(r"\b((?:\w+::)*g\w+)\s*\.\s*Get\(\)((?:\s*(?:\.|->)\s*\w+)?)")


def is_test_unit(relative):
    return "/testing/" in relative or "/Testing/" in relative or bool(TEST_UNIT.search(os.path.basename(relative)))


def blank(text):
    """Comments, strings and directives blanked, line breaks kept."""
    def keep_lines(m):
        return re.sub(r"[^\n]", " ", m.group(0))
    text = BLANKED.sub(lambda m: keep_lines(m) if m.group(0).startswith("/") else '""' + "\n" * m.group(0).count("\n"),
                       text)
    return DIRECTIVE.sub(keep_lines, text)


def read_units(root, tops=TOPS):
    units = {}
    for top in tops:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(SOURCE):
                    path = os.path.join(folder, name)
                    with open(path, errors="replace") as unit:
                        units[os.path.relpath(path, root)] = blank(unit.read())
    return units


CURLY = re.compile(r"[{}]")


def struct_bodies(text, pattern=STRUCT):
    for m in pattern.finditer(text):
        depth, end = 1, len(text)
        for brace in CURLY.finditer(text, m.end()):
            depth += 1 if brace.group(0) == "{" else -1
            if depth == 0:
                end = brace.start()
                break
        yield m.group(1), text[m.end():end]


def pointer_types(units):
    """(aliases of function pointers, aliases of function types, records, interfaces)."""
    pointers, functions = set(), set()
    for text in units.values():
        for start in ALIAS.finditer(text):
            end = text.find(";", start.start())
            statement = text[start.start():end + 1 if end >= 0 else len(text)]
            for pattern in POINTER_ALIAS:
                m = pattern.match(statement)
                if m:
                    pointers.add(m.group(1))
            for pattern in FUNCTION_ALIAS:
                m = pattern.match(statement)
                if m:
                    functions.add(m.group(1))
    records = set()
    for text in units.values():
        if "struct" not in text:
            continue
        for name, body in struct_bodies(text):
            flat = body
            for _ in range(3):
                flat = re.sub(r"\{[^{}]*\}", ";", flat)
            statements = [ACCESS.sub("", s.strip()) for s in flat.split(";")]
            data = [s for s in statements if s and ("(" not in s or re.search(r"\(\s*\*", s))]
            if not data:
                continue
            for statement in data:
                if POINTER_FIELD.match(statement):
                    continue
                m = NAMED_FIELD.match(statement)
                base = m.group(1).split("::")[-1] if m else None
                if m and ((base in pointers and not m.group(2)) or (base in functions and m.group(2))):
                    continue
                break
            else:
                records.add(name)
    interfaces = set()
    for text in units.values():
        if "virtual" not in text:
            continue
        for name, body in struct_bodies(text, CLASS):
            if "virtual" not in body:
                continue
            flat = body
            for _ in range(3):
                flat = re.sub(r"\{[^{}]*\}", ";", flat)
            statements = [ACCESS.sub("", s.strip()) for s in flat.split(";")]
            if not any(s and "(" not in s and not NOT_DATA.match(s) for s in statements):
                interfaces.add(name)
    return pointers, functions, records, interfaces


def is_hook_type(type_text, kinds):
    pointers, functions, records, interfaces = kinds
    text = type_text.strip()
    atomic = re.match(r"^(?:const\s+)?std::atomic\s*<\s*(.*?)\s*>$", text)
    if atomic:
        text = atomic.group(1)
    text = re.sub(r"^const\s+", "", text)
    pointer = text.endswith("*")
    base = text.rstrip("* ").split("::")[-1].strip()
    return ((base in pointers and not pointer) or (base in functions and pointer)
            or (base in records and text.count("*") <= 1) or (base in interfaces and text.count("*") == 1))


def scan_unit(relative, text, kinds):
    """[Setter] of one unit."""
    # ("namespace", anonymous) | ("class",) | ("function", parameters,
    # visible, name) | ("initializer", where its statement starts) |
    # ("other",). A class's static members are held as namespace-scope
    # variables are, and its inline functions may set them.
    stack = []
    variables, assignments = {}, []
    statement_start = 0
    for brace in BRACE.finditer(text):
        at, c = brace.start(), brace.group(0)
        head_start = statement_start
        head = text[statement_start:at].strip()
        statement_start = at + 1
        at_namespace_scope = all(entry[0] in ("namespace", "class") for entry in stack)
        in_class = bool(stack) and stack[-1][0] == "class"
        if in_class:
            head = ACCESS.sub("", head)
        if c == "{":
            if re.search(r"\bnamespace\b[\w\s:]*$", head) or re.search(r'\bextern\s+""\s*$', head):
                stack.append(("namespace", re.search(r"\bnamespace\s*$", head) is not None))
                continue
            if at_namespace_scope and CLASS_HEAD.search(head) and not re.search(r"\benum\b", head):
                stack.append(("class",))
                continue
            if at_namespace_scope and (head.endswith("=") or INITIALIZED.match(head)):
                stack.append(("initializer", head_start))
                continue
            m = FUNCTION_HEAD.search(head) if at_namespace_scope else None
            if m and not re.search(r"=\s*$", head[:m.start()]):
                parameters = set(re.findall(r"\w+", m.group("params"))) - PARAMETER_WORDS
                visible = not any(entry[0] == "namespace" and entry[1] for entry in stack) and \
                    (in_class or not re.match(r"^static\b", head))
                stack.append(("function", parameters, visible, m.group(1)))
            else:
                stack.append(("other",))
        elif c == "}":
            entry = stack.pop() if stack else ("other",)
            if entry[0] == "initializer":
                statement_start = entry[1]
        elif at_namespace_scope:
            if NOT_VARIABLE.match(head) or "HookSlot" in head or (in_class and not re.match(r"^static\b", head)):
                continue
            m = POINTER_VARIABLE.match(head)
            if not m and "(" not in head.split("=")[0].split("{")[0].replace("(nullptr)", "").replace("()", ""):
                m = VARIABLE.match(head)
                if m and not is_hook_type(m.group("type"), kinds):
                    m = None
            if m:
                variables[m.group("name")] = text.count("\n", 0, at) + 1
        else:
            functions = [entry for entry in stack if entry[0] == "function"]
            if not functions:
                continue
            for pattern in ASSIGNMENT:
                m = pattern.match(head)
                if m:
                    assignments.append((m.group(1), m.group(2), functions[0]))
    found, seen = [], set()
    for name, value, function in assignments:
        _, parameters, visible, function_name = function
        if name in variables and visible and name not in seen and set(re.findall(r"\w+", value)) & parameters:
            seen.add(name)
            found.append(Setter(relative, variables[name], name, function_name))
    return found


def setters(units, kinds):
    found = []
    for relative, text in sorted(units.items()):
        if relative.startswith(SETTER_TOPS) and not is_test_unit(relative):
            found.extend(scan_unit(relative, text, kinds))
    return found


def double_reads(units):
    found = []
    for relative, text in sorted(units.items()):
        if ".Get()" not in text:
            continue
        lines = text.split("\n")
        for number, line in enumerate(lines):
            window = "\n".join(lines[number:number + 4])
            for m in SLOT_READ.finditer(line):
                key = (m.group(1), re.sub(r"\s", "", m.group(2)))
                same = [r for r in SLOT_READ.finditer(window) if (r.group(1), re.sub(r"\s", "", r.group(2))) == key]
                calls = [r for r in same if re.match(r"\s*\(", window[r.end():])]
                if any(r.start() < call.start() for r in same if r not in calls for call in calls):
                    found.append(DoubleRead(relative, number + 1, key[0] + ".Get()" + key[1]))
                    break
    return found


BINDINGS_UNIT = re.compile(r"Binding\w*\.(?:h|cpp)$")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
DEFINE = re.compile(r"^[ \t]*#[ \t]*define\b(?:[^\n]*\\\n)*[^\n]*", re.M)
# A declaration: a type's last character, then a name with a paste, then "(".
PASTED_DECLARATION = re.compile(r"[\w>*&]\s+((?:\w|##)*##(?:\w|##)*)\s*\(")


def is_bindings_unit(relative):
    return relative.startswith(SETTER_TOPS) and bool(BINDINGS_UNIT.search(relative)) and not is_test_unit(relative)


def read_bindings(root):
    units = {}
    for top in SETTER_TOPS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                relative = os.path.relpath(os.path.join(folder, name), root)
                if is_bindings_unit(relative):
                    with open(os.path.join(root, relative), errors="replace") as unit:
                        units[relative] = unit.read()
    return units


def pasted_names(bindings):
    found = []
    for relative, text in sorted(bindings.items()):
        if "##" not in text:
            continue
        text = COMMENT.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
        for define in DEFINE.finditer(text):
            for m in PASTED_DECLARATION.finditer(define.group(0)):
                line = text.count("\n", 0, define.start() + m.start(1)) + 1
                found.append(PastedName(relative, line, m.group(1)))
    return found
