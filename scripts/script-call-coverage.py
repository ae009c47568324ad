#!/usr/bin/env python3
"""Lists the script-call rows the player registers that no test's script calls, from a coverage run.

  script-call-coverage.py <tree> [--of <executable>]

Reads <tree>/coverage/<executable>.json, which scripts/coverage-report.py writes after a run of the coverage tree
(`make coverage`, docs/TESTING.md "Coverage"), and the registration tables of the checkout: every row
NORVO_ICALL("<script name>", <function>) or PHYSICS2D_ICALL(...) whose function is a hand-written script call
(its name holds _CUSTOM_, _Get_Custom_ or _Set_Custom_). A row is called when the run entered its function. It
prints one line per row never entered, "<script name>  <function>  <file>:<line>", then the counts. Rows whose
function a native suite calls itself are named after them: the run may have entered those without a script. A row
whose function the player's objects do not hold is listed as such (it is not built into the player).
"""
import argparse
import json
import os
import re
import subprocess
import sys

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROW = re.compile(r'\b(?:NORVO_ICALL|PHYSICS2D_ICALL)\s*\(\s*"([^"]+)"\s*,\s*([A-Za-z_][A-Za-z0-9_:]*)\s*\)')
SCRIPT_CALL = re.compile(r'_CUSTOM_|_Get_Custom_|_Set_Custom_')


def is_test_file(path):
    return ('/testing/' in '/' + path or '/Tests/' in '/' + path or path.startswith('Runtime/Testing/')
            or 'Tests.' in os.path.basename(path))


def source_files():
    listed = subprocess.run(['git', 'ls-files', '*.cpp', '*.h', '*.mm'], cwd=SOURCE_ROOT, check=True,
                            stdout=subprocess.PIPE, text=True).stdout.split()
    return [path for path in listed if not path.startswith('External/')]


def registered_rows(files):
    rows = []
    for path in files:
        if is_test_file(path):
            continue
        with open(os.path.join(SOURCE_ROOT, path), errors='replace') as f:
            text = f.read()
        for match in ROW.finditer(text):
            name, function = match.group(1), match.group(2)
            if SCRIPT_CALL.search(function):
                rows.append((name, function, path, text.count('\n', 0, match.start()) + 1))
    return rows


def qualified_name(demangled):
    """'ns::Camera_CUSTOM_get_main(_MonoObject*)' -> 'ns::Camera_CUSTOM_get_main'."""
    depth = 0
    for at, char in enumerate(demangled):
        if char == '<':
            depth += 1
        elif char == '>':
            depth -= 1
        elif char == '(' and depth == 0 and not demangled.startswith('(anonymous namespace)', at):
            return demangled[:at].split(' ')[-1]
    return demangled


def functions_by_name(coverage):
    found = {}
    for path, record in coverage.items():
        for function in record['functions']:
            qualified = qualified_name(function['name'])
            last = qualified.split('::')[-1]
            found.setdefault(last, []).append((qualified, path, function['line'], function['count']))
    return found


def called_by_native_suites(files, functions):
    wanted = set(functions)
    named = set()
    for path in files:
        if not is_test_file(path):
            continue
        with open(os.path.join(SOURCE_ROOT, path), errors='replace') as f:
            for token in re.findall(r'\b[A-Za-z0-9_]*_(?:CUSTOM|Get_Custom|Set_Custom)_[A-Za-z0-9_]*\b', f.read()):
                if token in wanted:
                    named.add(token)
    return named


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('tree')
    parser.add_argument('--of', default='norvo-player-main')
    args = parser.parse_args()
    data = os.path.join(os.path.abspath(args.tree), 'coverage', args.of + '.json')
    try:
        with open(data) as f:
            coverage = json.load(f)
    except OSError as error:
        sys.exit(f'script-call-coverage: {data}: {error.strerror}; run `make coverage` (or scripts/coverage-report.py '
                 f'{args.tree}) first')
    files = source_files()
    rows = registered_rows(files)
    known = functions_by_name(coverage)
    never, missing, entered = [], [], []
    for name, function, path, line in rows:
        parts = function.split('::')
        candidates = [c for c in known.get(parts[-1], []) if c[0].endswith(function)]
        # A name defined in several units: the one beside the row's table.
        beside = [c for c in candidates if os.path.dirname(c[1]) == os.path.dirname(path)]
        candidates = beside or candidates
        if not candidates:
            missing.append((name, function, path, line))
        elif any(c[3] > 0 for c in candidates):
            entered.append(parts[-1])
        else:
            never.append((name, function, candidates[0][1], candidates[0][2]))
    for name, function, path, line in sorted(never):
        print(f'{name}  {function}  {path}:{line}')
    for name, function, path, line in sorted(missing):
        print(f'{name}  {function}  {path}:{line}  (not in the player\'s objects)')
    native = sorted(called_by_native_suites(files, entered))
    print(f'script-call-coverage: {len(rows)} script-call rows registered, {len(never)} never entered'
          + (f', {len(missing)} not built into the player' if missing else ''))
    if native:
        print(f'script-call-coverage: {len(native)} entered rows whose function a native suite calls itself: '
              + ', '.join(native))


if __name__ == '__main__':
    main()
