"""The layering table the configuration writes (_norvo_write_layering_table in cmake/NorvoBuild.cmake), as the
repository checks read it. Its records, one a line, fields split by "|":

    root|<folder>                the checkout first, then the folder of generated sources
    library|<library>|<a;b;...>  a library and its dependency closure (itself included)
    source|<library>|<unit>      a unit the library compiles
    owner|<file>|<library>       a unit or header that belongs to the library (a file may belong to several)
    unit|<target>|<unit>         a unit of an executable or another target that is no library

Paths are absolute, as written.
"""
import sys
from collections import namedtuple

LayeringTable = namedtuple("LayeringTable", "roots closures sources owners units")


def read_layering_table(path):
    """LayeringTable(roots [folder], closures {library: {library}}, sources {library: [unit]},
    owners {file: [library]} in the table's order, units {target: [unit]}); exits on a record of another kind."""
    table = LayeringTable([], {}, {}, {}, {})
    with open(path) as lines:
        for line in lines:
            fields = line.rstrip("\n").split("|")
            kind = fields[0]
            if kind == "root":
                table.roots.append(fields[1])
            elif kind == "library":
                table.closures[fields[1]] = set(filter(None, fields[2].split(";")))
            elif kind == "source":
                table.sources.setdefault(fields[1], []).append(fields[2])
            elif kind == "owner":
                table.owners.setdefault(fields[1], []).append(fields[2])
            elif kind == "unit":
                table.units.setdefault(fields[1], []).append(fields[2])
            elif kind and not kind.startswith("#"):
                sys.exit(f"{path}: unknown record: {line.rstrip()}")
    return table
