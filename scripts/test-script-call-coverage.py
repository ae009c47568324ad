#!/usr/bin/env python3
"""Runs scripts/script-call-coverage.py on planted coverage data of the checkout's own rows.

Every script-call row's function is entered but three: one never entered, one whose name two units define (the
copy beside the row's table never entered, the other entered), and one the data lacks. The listing must name
exactly the rows of those three functions, and the counts must agree.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(HERE)
ROW = re.compile(r'\b(?:NORVO_ICALL|PHYSICS2D_ICALL)\s*\(\s*"([^"]+)"\s*,\s*([A-Za-z_][A-Za-z0-9_:]*)\s*\)')


def checkout_rows():
    listed = subprocess.run(['git', 'ls-files', '*.cpp', '*.h', '*.mm'], cwd=SOURCE_ROOT, check=True,
                            stdout=subprocess.PIPE, text=True).stdout.split()
    rows = []
    for path in listed:
        if path.startswith('External/') or 'Tests.' in path or '/testing/' in path or '/Tests/' in path:
            continue
        with open(os.path.join(SOURCE_ROOT, path)) as f:
            for match in ROW.finditer(f.read()):
                if re.search(r'_CUSTOM_|_Get_Custom_|_Set_Custom_', match.group(2)):
                    rows.append((match.group(1), match.group(2), path))
    return rows


def main():
    rows = checkout_rows()
    if len(rows) < 3:
        sys.exit(f'test-script-call-coverage: only {len(rows)} script-call rows in the checkout')
    never, twice, absent = rows[0], rows[1], rows[2]
    coverage = {}
    for name, function, path in rows:
        if function == absent[1]:
            continue
        count = 0 if function in (never[1], twice[1]) else 1
        record = coverage.setdefault(path, {'lines': [], 'functions': []})
        record['functions'].append({'name': function + '(_MonoObject*)', 'line': 10, 'end_line': 12, 'count': count})
    # The same name in a unit of another folder, entered: the copy beside the table decides.
    coverage['Runtime/Elsewhere/Other.cpp'] = {
        'lines': [], 'functions': [{'name': twice[1] + '(int)', 'line': 5, 'end_line': 6, 'count': 3}]}
    failures = []
    with tempfile.TemporaryDirectory() as tree:
        os.makedirs(os.path.join(tree, 'coverage'))
        with open(os.path.join(tree, 'coverage', 'norvo-player-main.json'), 'w') as f:
            json.dump(coverage, f)
        result = subprocess.run([sys.executable, os.path.join(HERE, 'script-call-coverage.py'), tree],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    listed = [line for line in result.stdout.splitlines() if not line.startswith('script-call-coverage:')]
    expected = {name for name, function, _ in rows if function in (never[1], twice[1], absent[1])}
    named = {line.split('  ')[0] for line in listed}
    if result.returncode != 0:
        failures.append(f'exit code {result.returncode}')
    if named != expected:
        failures.append(f'listed {sorted(named)}, expected {sorted(expected)}')
    if not any(line.startswith(absent[0] + '  ') and 'not in the player' in line for line in listed):
        failures.append(f'{absent[0]} not listed as missing from the player')
    total = len(rows)
    missing = sum(1 for _, function, _ in rows if function == absent[1])
    if f'{total} script-call rows registered, {len(expected) - missing} never entered, {missing} not built into the player' \
            not in result.stdout:
        failures.append('counts line wrong')
    if failures:
        print(result.stdout)
        sys.exit('test-script-call-coverage: ' + '; '.join(failures))
    print(f'test-script-call-coverage: ok, the {len(expected)} planted rows of {total} listed')


if __name__ == '__main__':
    main()
