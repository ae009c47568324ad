#!/usr/bin/env python3
"""Fails on a backticked repository path in a document that names nothing in the tree.

    check-doc-paths.py <repo root> <page>[=<where it lives in the tree>] ...

A page is read as if it lived at the given place (default: its own path below the root), since a planted
copy in a temporary folder must resolve as the page it copies.

What counts as a path, inside one pair of backticks:
- Text with a space or any of < > $ { } ( ) | = , ; " ' is a placeholder or code, never a path; so is text that
  starts with '-', '/', '~' or a URL scheme.
- Text with a '/' is a path when its first component is a tracked top-level entry of the repository or a
  tracked entry of the page's folder; it is looked up from there. Anything else with a '/' (build trees,
  bundle layouts, paths of the host) is not the repository's.
- Text without a '/' is a path when it ends in a source extension (SOURCE_EXTENSIONS); it must be a file of
  the page's folder or of that name anywhere in the tree.
A path may be a glob ('*', '?', '[...]') and may name a stem whose units share it (`Runtime/Export/WWWCurl`
names WWWCurl.h and WWWCurl.cpp). Each missing path is printed as "<page>: no such path: <path>".
A Markdown link to a relative target ([text](../docs/TESTING.md)) must name something from the page's folder; a
missing one is printed as "<page>: no such link: <target>".
"""
import fnmatch
import os
import re
import subprocess
import sys

SOURCE_EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp", ".inc", ".cs", ".py", ".sh", ".cmake", ".shader",
                     ".glsl")
NOT_A_PATH = re.compile(r"[\s<>${}()|=,;\"']|^[-/~]|^[a-z]+://")
SPAN = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)\s#]+)(?:#[^)]*)?\)")


def tracked_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others", "--exclude-standard"], check=True, capture_output=True).stdout
        files = [f for f in out.decode().split("\0") if f]
        if files:
            return files
    except (OSError, subprocess.CalledProcessError):
        pass
    # A tarball without history: everything below the root but the build trees.
    files = []
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == ".":
            dirs[:] = [d for d in dirs if not d.startswith("build") and not d.startswith(".")]
        files.extend(os.path.normpath(os.path.join(rel, n)) for n in names)
    return files


class Tree:
    def __init__(self, files):
        self.files = set(files)
        self.folders = set()
        for f in files:
            parts = f.split("/")
            for i in range(1, len(parts)):
                self.folders.add("/".join(parts[:i]))
        self.everything = self.files | self.folders
        self.names = {}
        for f in files:
            self.names.setdefault(os.path.basename(f), []).append(f)

    def entries_of(self, folder):
        prefix = folder + "/" if folder else ""
        return {p[len(prefix):].split("/")[0] for p in self.everything if p.startswith(prefix)}

    def names_something(self, path):
        path = path.rstrip("/")
        if path in self.everything:
            return True
        if any(ch in path for ch in "*?["):
            return any(fnmatch.fnmatchcase(p, path) for p in self.everything)
        return any(f.startswith(path + ".") and "/" not in f[len(path):] for f in self.files)


def check_page(tree, text, where):
    folder = os.path.dirname(where)
    top = tree.entries_of("")
    local = tree.entries_of(folder)
    missing = []
    for span in SPAN.findall(text):
        span = span.rstrip(".:")
        if NOT_A_PATH.search(span):
            continue
        if "/" in span:
            first = span.split("/")[0]
            candidates = []
            if first in local:
                candidates.append(os.path.normpath(os.path.join(folder, span)))
            if first in top:
                candidates.append(span)
            if not candidates:
                continue
            if not any(tree.names_something(c) for c in candidates):
                missing.append(span)
        elif span.endswith(SOURCE_EXTENSIONS):
            if tree.names_something(os.path.join(folder, span) if folder else span):
                continue
            if not any(fnmatch.fnmatchcase(name, span) for name in tree.names):
                missing.append(span)
    return sorted(set(missing))


def check_links(tree, text, where):
    folder = os.path.dirname(where)
    missing = []
    for target in LINK.findall(text):
        if re.match(r"^[a-z]+:", target):
            continue
        if not tree.names_something(os.path.normpath(os.path.join(folder, target))):
            missing.append(target)
    return sorted(set(missing))


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root = os.path.abspath(argv[1])
    tree = Tree(tracked_files(root))
    failed = False
    for arg in argv[2:]:
        page, _, where = arg.partition("=")
        if not where:
            where = os.path.relpath(os.path.abspath(page), root)
        with open(page, encoding="utf-8") as f:
            text = f.read()
        for path in check_page(tree, text, where):
            print(f"{where}: no such path: {path}")
            failed = True
        for target in check_links(tree, text, where):
            print(f"{where}: no such link: {target}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
