#!/usr/bin/env python3
"""Fails when a library's unit includes a header of a library it does not build on.

    check-include-layering.py <LayeringTable.txt> [--allow <file>]

The table is written at configure time (_norvo_write_layering_table in
cmake/NorvoBuild.cmake): every norvo library with its dependency closure and
its units, and the library each project file belongs to. Every unit of every
library, and every header that belongs to the library, is read for
`#include "..."`; a header resolved (beside the including file, then from each
root of the table) to a file that belongs to a library outside the including
library's closure is a violation, printed as

    <file> includes <header> of <library B>, outside <library A>'s dependencies

Headers that belong to no library (header-only) are not checked.

An allow-list, when given, holds lines "<file> <header>" (paths relative to
the first root; "#" starts a comment) for violations not mended yet; they are
reported as allowed, and an entry that no longer matches a violation fails the
check, so the list only shrinks.
"""
import os
import re
import sys

from allow_list import read_allow_list, take_allow_option
from layering_table import read_layering_table

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)


def includes(path):
    """The quoted includes of a unit, outside block comments."""
    with open(path, errors="replace") as unit:
        text = BLOCK_COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), unit.read())
    return [m.group(1) for m in map(INCLUDE.match, text.splitlines()) if m]


def resolve(name, unit, roots):
    for folder in [os.path.dirname(unit)] + roots:
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def main(argv):
    args = list(argv[1:])
    allow_path = take_allow_option(args)
    if len(args) != 1:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    table = read_layering_table(args[0])
    # The units of executables and other targets have no layering.
    roots, closure, sources = table.roots, table.closures, table.sources
    owners = {path: set(homes) for path, homes in table.owners.items()}
    top = roots[0] if roots else os.getcwd()
    allowed = set()
    if allow_path:
        allowed = read_allow_list(allow_path, "<file> <header>", lambda p: os.path.normpath(os.path.join(top, p)))

    def shown(path):
        rel = os.path.relpath(path, top)
        return path if rel.startswith("..") else rel

    files = {lib: set(units) for lib, units in sources.items()}
    for path, homes in owners.items():
        for lib in homes:
            files.setdefault(lib, set()).add(path)

    violations, used = [], set()
    for lib in sorted(files):
        reach = closure.get(lib, {lib})
        for unit in sorted(files[lib]):
            if not os.path.isfile(unit):
                continue
            for name in includes(unit):
                header = resolve(name, unit, roots)
                if header is None or header not in owners:
                    continue
                homes = owners[header]
                if homes & reach:
                    continue
                if (unit, header) in allowed:
                    used.add((unit, header))
                    continue
                violations.append(f"{shown(unit)} includes {shown(header)} of {' or '.join(sorted(homes))}, "
                                  f"outside {lib}'s dependencies")
    stale = sorted(allowed - used)
    for unit, header in stale:
        violations.append(f"{allow_path}: allowed '{shown(unit)} {shown(header)}' is no longer a violation: remove it")
    for line in violations:
        print(line)
    if used:
        print(f"{len(used)} violations allowed by {allow_path}", file=sys.stderr)
    if violations:
        print(f"{len(violations)} include layering violations", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
