"""The allow-list option the repository checks share.

An allow-list holds pairs, one a line, for findings not mended yet ("#"
starts a comment). A check reports the pairs it matched as allowed and fails
on a pair that no longer matches, so a list only shrinks.
"""
import sys


def take_allow_option(args):
    """Removes "--allow <file>" from args; returns the file or None."""
    if "--allow" not in args:
        return None
    at = args.index("--allow")
    path = args[at + 1]
    del args[at:at + 2]
    return path


def read_allow_list(path, shape, resolve=lambda field: field):
    """The pairs of <path>, each field passed through resolve; shape names a line in errors."""
    allowed = set()
    with open(path) as lines:
        for number, line in enumerate(lines, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) != 2:
                sys.exit(f"{path}:{number}: expected '{shape}'")
            allowed.add(tuple(resolve(field) for field in fields))
    return allowed
