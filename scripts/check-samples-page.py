#!/usr/bin/env python3
"""Runs the example of Samples/README.md, "A script of one's own", as the page
gives it: its command block (which writes the script, compiles it, builds the
game and runs the player) run by bash from the checkout, with the page's tree
(build/) and scratch folder ($HOME/norvo-my, a folder of the user's own) put in the places of this run's. It must
end with exit code 0, the player's log must hold the script's line, and the
game's screenshot must show the cube, and the log may hold no error or warning
entry that scripts/sample-log-allowed.txt does not name. Then the block's player line runs again
through the client device with its render thread (-force-gfx-mt) and without
(-force-gfx-st): each screenshot must be the first one (a mean channel
difference of at most 1, each cell of the probe's grid within a level of it).

  check-samples-page.py <checkout> <tree> <framework folder> <scratch folder>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SECTION = "## A script of one's own"
PAGE_SCRATCH = "$HOME/norvo-my"
PAGE_FRAMEWORK = "/usr/lib/mono/4.5"
PAGE_SCREENSHOT = PAGE_SCRATCH + "/shot.png"
PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "png-probe.py")
CLIENTS = ("-force-gfx-mt", "-force-gfx-st")
SANITIZER_REPORT = r"ERROR: (Address|Leak)Sanitizer|runtime error:"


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


def probe(*arguments):
    """The screenshot probe's answer."""
    return subprocess.run([sys.executable, PROBE, *arguments], stdout=subprocess.PIPE, text=True,
                          check=True).stdout.strip()


def log_entries_not_allowed(log, checkout):
    """The error and warning entries of the log that the samples' list does not name; empty when none."""
    here = os.path.dirname(os.path.abspath(__file__))
    with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False, errors="replace") as saved:
        saved.write(log)
    try:
        checked = subprocess.run([sys.executable, os.path.join(here, "player-log-kinds.py"), "check", saved.name, checkout,
                                  os.path.join(here, "sample-log-allowed.txt")], stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True, errors="replace")
    finally:
        os.remove(saved.name)
    return "" if checked.returncode == 0 else checked.stdout.strip()


def run_commands(text, checkout):
    """The commands' exit code and output, or None when they did not end within 180 s."""
    try:
        run = subprocess.run(["bash", "-e", "-c", text], cwd=checkout, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, errors="replace", timeout=180)
    except subprocess.TimeoutExpired:
        return None
    return run.returncode, run.stdout


def through_clients(text, tree, checkout, screenshot):
    """Failures of the block's player line run again through each client, its screenshot against the first."""
    player = os.path.join(tree.rstrip("/"), "bin", "norvo-player")
    lines = [line for line in text.splitlines() if line.startswith(player + " ")]
    if len(lines) != 1:
        return ["the commands need one line that runs the player"]
    direct = screenshot + ".direct.png"
    os.replace(screenshot, direct)
    grid = probe("checksum", direct)
    failures = []
    for client in CLIENTS:
        ran = run_commands(lines[0] + " " + client, checkout)
        if ran is None or ran[0] != 0 or not os.path.exists(screenshot):
            print(ran[1] if ran else "")
            failures.append(f"with {client}: " + ("no end within 180 s" if ran is None else
                                                   f"exit code {ran[0]}" if ran[0] != 0 else "no screenshot"))
            continue
        if re.search(SANITIZER_REPORT, ran[1]):
            print(ran[1])
            failures.append(f"with {client}: a sanitizer report")
        difference, distance = probe("difference", direct, screenshot), probe("grid-distance", screenshot, grid)
        if float(difference) > 1 or float(distance) > 1:
            failures.append(f"with {client} the screenshot differs from the first by {difference} "
                            f"(grid {distance} levels)")
        else:
            print(f"ok   with {client}: the first screenshot")
        os.remove(screenshot)
    return failures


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
        ran = run_commands(text, checkout)
        if ran is None:
            sys.exit("FAIL the page's commands did not end within 180 s")
        status, log = ran
        failures = []
        if status != 0:
            failures.append(f"the commands ended with exit code {status}")
        if not re.search(r"^My spinner started$", log, re.M):
            failures.append("the player's log has no line 'My spinner started'")
        if re.search(SANITIZER_REPORT, log):
            failures.append("a sanitizer report")
        kinds = log_entries_not_allowed(log, checkout)
        if kinds:
            failures.append("log entries the samples' list does not allow: " + kinds)
        screenshot = os.path.join(scratch, "My", os.path.basename(PAGE_SCREENSHOT))
        if PAGE_SCREENSHOT not in commands[0]:
            failures.append(f"the commands take no screenshot {PAGE_SCREENSHOT}")
        elif not os.path.exists(screenshot):
            failures.append(f"the game wrote no {PAGE_SCREENSHOT}")
        elif float(probe("scene", screenshot).split()[0]) < 0.01:
            failures.append(f"{PAGE_SCREENSHOT} shows no cube")
        if failures:
            print(log)
            sys.exit("FAIL " + "; ".join(failures))
        print("ok   the page's script of one's own builds and runs as written")
        failures = through_clients(text, tree, checkout, screenshot)
        if failures:
            sys.exit("FAIL " + "; ".join(failures))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
