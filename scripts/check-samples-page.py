#!/usr/bin/env python3
"""Runs the example of Samples/README.md, "A script of one's own", as the page
gives it: its command block (which writes the script, compiles it, builds the
game and runs the player) run by bash from the checkout, with the page's tree
(build/) and scratch folder (/tmp/My) put in the places of this run's. It must
end with exit code 0 and the player's log must hold the script's line.

  check-samples-page.py <checkout> <tree> <framework folder> <scratch folder>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SECTION = "## A script of one's own"
PAGE_SCRATCH = "/tmp/My"
PAGE_FRAMEWORK = "/usr/lib/mono/4.5"


def blocks(section):
    """The indented code blocks of a section, each as its text."""
    found, current = [], []
    for line in section.splitlines() + [""]:
        if line.startswith("    ") or (current and line == ""):
            current.append(line[4:])
        elif current:
            found.append("\n".join(current).strip("\n") + "\n")
            current = []
    if current:
        found.append("\n".join(current).strip("\n") + "\n")
    return found


def main():
    checkout, tree, framework, scratch_root = sys.argv[1:5]
    page = open(os.path.join(checkout, "Samples", "README.md"), encoding="utf-8").read()
    if SECTION not in page:
        sys.exit(f"FAIL Samples/README.md has no section '{SECTION}'")
    section = page.split(SECTION, 1)[1].split("\n## ", 1)[0]
    commands = [b for b in blocks(section) if "mcs " in b]
    if len(commands) != 1:
        sys.exit("FAIL the section needs one command block with mcs")

    os.makedirs(scratch_root, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="samples-page.", dir=scratch_root)
    try:
        text = commands[0].replace(PAGE_SCRATCH, os.path.join(scratch, "My"))
        text = text.replace(PAGE_FRAMEWORK, framework)
        text = re.sub(r"(?<![\w/.-])build/", tree.rstrip("/") + "/", text)
        print(text, flush=True)
        try:
            run = subprocess.run(["bash", "-e", "-c", text], cwd=checkout, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True, errors="replace", timeout=180)
        except subprocess.TimeoutExpired:
            sys.exit("FAIL the page's commands did not end within 180 s")
        log = run.stdout
        failures = []
        if run.returncode != 0:
            failures.append(f"the commands ended with exit code {run.returncode}")
        if not re.search(r"^My spinner started$", log, re.M):
            failures.append("the player's log has no line 'My spinner started'")
        if re.search(r"ERROR: (Address|Leak)Sanitizer|runtime error:", log):
            failures.append("a sanitizer report")
        if failures:
            print(log)
            sys.exit("FAIL " + "; ".join(failures))
        print("ok   the page's script of one's own builds and runs as written")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
