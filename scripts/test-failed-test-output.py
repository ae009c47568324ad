#!/usr/bin/env python3
"""Runs failed-test-output.py on planted CTest logs.

    test-failed-test-output.py

Each case writes a test tree's LastTest.log and LastTestsFailed.log as CTest
writes them and wants the printer to show each failed entry's lines that
tell its failure, or its last lines, and no passed entry's.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PRINTER = os.path.join(HERE, 'failed-test-output.py')


def entry(number, name, output, passed):
    return ('%d/9 Testing: %s\n%d/9 Test: %s\nCommand: "/bin/true"\nDirectory: /tmp\n"%s" start time: Jan 03 23:40 UTC\n'
            'Output:\n----------------------------------------------------------\n%s<end of output>\n'
            'Test time =   0.01 sec\n----------------------------------------------------------\nTest %s.\n'
            '"%s" end time: Jan 03 23:40 UTC\n"%s" time elapsed: 00:00:00\n'
            '----------------------------------------------------------\n\n'
            % (number, name, number, name, name, ''.join(line + '\n' for line in output), 'Passed' if passed else 'Failed',
               name, name))


SUITE = ['[AudioTests]   Plays_OnTime   PASS (3ms)', '[AudioTests]   Stops_Cleanly   FAIL!!!!',
         '\tCHECK FAILURE: Expected 0 but was 2', '\t\t(Runtime/Audio/AudioTests.cpp:42)',
         '[AudioTests]   Other   PASS (1ms)'] + ['[AudioTests]   Quiet%d   PASS (1ms)' % n for n in range(10)]
SCRIPT = ['step %d' % n for n in range(40)]
SANITIZER = ['==1==ERROR: LeakSanitizer: detected memory leaks', 'Direct leak of 8 byte(s)', '    #0 0x1 in malloc']

# (case, entries as (name, output, passed), lines wanted, lines not wanted)
CASES = [
    ('a suite\'s failed check with its message and place', [('audio', SUITE, False), ('math', ['FAIL of another'], True)],
     ['==== audio', 'Stops_Cleanly   FAIL!!!!', 'Expected 0 but was 2', 'AudioTests.cpp:42'],
     ['Quiet5', '==== math', 'FAIL of another']),
    ('a script that says no failure: its last lines', [('SoakRun', SCRIPT, False)], ['==== SoakRun', 'step 39', 'step 15'],
     ['step 14']),
    ('a sanitizer\'s report', [('core', SANITIZER, False)], ['LeakSanitizer', 'Direct leak', 'in malloc'], []),
    ('two failed entries, each its own', [('audio', SUITE, False), ('core', SANITIZER, False)],
     ['==== audio', 'Expected 0 but was 2', '==== core', 'LeakSanitizer'], []),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tree:
        temporary = os.path.join(tree, 'Testing', 'Temporary')
        os.makedirs(temporary)
        for case, entries, wanted, unwanted in CASES:
            with open(os.path.join(temporary, 'LastTest.log'), 'w') as log:
                log.write('Start testing: Jan 03 23:40 UTC\n----------------------------------------------------------\n')
                for number, (name, output, passed) in enumerate(entries, 1):
                    log.write(entry(number, name, output, passed))
            with open(os.path.join(temporary, 'LastTestsFailed.log'), 'w') as failed:
                for number, (name, _, passed) in enumerate(entries, 1):
                    if not passed:
                        failed.write('%d:%s\n' % (number, name))
            result = subprocess.run([sys.executable, PRINTER, tree], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    text=True, timeout=60)
            missing = [line for line in wanted if line not in result.stdout]
            extra = [line for line in unwanted if line in result.stdout]
            good = result.returncode == 0 and not missing and not extra
            print('%-4s %s%s' % ('ok' if good else 'FAIL', case,
                                 '' if good else ': missing %s, extra %s\n%s' % (missing, extra, result.stdout)))
            failures += 0 if good else 1
        # A tree without the logs: said, and no failure of its own.
        for name in os.listdir(temporary):
            os.remove(os.path.join(temporary, name))
        result = subprocess.run([sys.executable, PRINTER, tree], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, timeout=60)
        good = result.returncode == 0 and 'could not be read' in result.stdout
        print('%-4s a tree without the logs' % ('ok' if good else 'FAIL'))
        failures += 0 if good else 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
