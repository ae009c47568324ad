#!/usr/bin/env python3
"""Prints again, at the end of a failed test run, what its failed entries
said of their failures: CTest prints each entry's output where the entry
ends, amid the others, and a log kept by its head and tail loses it.

  failed-test-output.py <test tree>

For each entry Testing/Temporary/LastTestsFailed.log names, the lines of its
output in LastTest.log that tell a failure (with the lines after each, which
hold the check's message and place), or its last lines where none does.
"""
import os
import re
import sys

# What the suites' reporter, the scripts' checks and the sanitizers print.
FAILURE = re.compile(r'FAIL|CHECK FAILURE|UNEXPECTED|ERROR: |Sanitizer|Assertion|Traceback|timed? ?out|Timeout')
AFTER = 3
MOST_LINES = 60
LAST_LINES = 25


def outputs(log):
    """Each entry's output in the log, by its name."""
    found = {}
    name = None
    lines = []
    inside = False
    for line in open(log, errors='replace'):
        line = line.rstrip('\n')
        match = re.match(r'^\d+/\d+ Test: (.*)$', line)
        if match:
            name, lines, inside = match.group(1), [], False
        elif name is not None and line == 'Output:':
            inside = None
        elif inside is None:
            inside = True
        elif inside and line == '<end of output>':
            found[name] = lines
            name, inside = None, False
        elif inside:
            lines.append(line)
    return found


def telling_lines(lines):
    """The lines that tell the failures, each with the lines after it."""
    keep = set()
    for index, line in enumerate(lines):
        if FAILURE.search(line):
            keep.update(range(index, min(index + AFTER + 1, len(lines))))
    if not keep:
        return lines[-LAST_LINES:]
    picked = [lines[index] for index in sorted(keep)]
    if len(picked) > MOST_LINES:
        picked = picked[:MOST_LINES] + ['... (%d lines more)' % (len(picked) - MOST_LINES)]
    return picked


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    temporary = os.path.join(sys.argv[1], 'Testing', 'Temporary')
    try:
        failed = [line.strip().split(':', 1)[1] for line in open(os.path.join(temporary, 'LastTestsFailed.log'))
                  if ':' in line]
        found = outputs(os.path.join(temporary, 'LastTest.log'))
    except OSError as error:
        print('The failed entries\' output could not be read: %s' % error)
        return 0
    for name in failed:
        print('\n==== %s: what it said of its failure' % name)
        for line in telling_lines(found.get(name, ['(no output of it in LastTest.log)'])):
            print('    ' + line[:400])
    return 0


if __name__ == '__main__':
    sys.exit(main())
