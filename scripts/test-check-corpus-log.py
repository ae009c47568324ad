#!/usr/bin/env python3
"""Runs check-corpus-log.py on planted logs of a planted game.

    test-check-corpus-log.py

A game "Planted" with an expected log and a waiting list entry for one of
its checks in a window: a clean run passes; a failed check not listed, a
listed one that passes in its way, a wrong exit code, a verdict line that
miscounts, lines out of their expected order, an empty log entry and a
script exception each fail it, naming the problem; a listed check failing
in its way passes with a note. The guest of a game of two peers (the way
"guest") is judged against expected-guest.log: its own lines pass, the
host's fail it.
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, 'check-corpus-log.py')


def script_entry(message):
    return [message, 'NorvoEngine.DebugLogHandler:Internal_Log(LogType, String, Object)',
            'NorvoEngine.Debug:Log(Object)', 'Planted:Update()', ' ',
            '(Filename: ../Runtime/Bindings/DebugBindings.cpp Line: 41)', '']


def log_of(*messages):
    lines = []
    for message in messages:
        lines += script_entry(message)
    return lines


def main():
    failures = 0

    def expect(condition, what, out):
        nonlocal failures
        print(('ok   ' if condition else 'FAIL ') + what + ('' if condition else ': ' + out.strip()))
        failures += 0 if condition else 1

    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'scripts'))
        for name in ('player-log-kinds.py', 'sample-log-allowed.txt'):
            shutil.copy(os.path.join(HERE, name), os.path.join(root, 'scripts', name))
        bindings = os.path.join(root, 'Runtime', 'Bindings')
        os.makedirs(bindings)
        with open(os.path.join(bindings, 'DebugBindings.cpp'), 'w') as source:
            source.write('\n' * 40 + '    DebugStringToFile(text, 0, file, line, kLogModeScriptLog, id);\n')
        game = os.path.join(root, 'Samples', 'Corpus', 'Planted')
        os.makedirs(game)
        with open(os.path.join(game, 'expected.log'), 'w') as expected:
            expected.write('# planted\nPlanted started\nSession {session} begins\nPlanted finished: [0-9]+ checks, [0-9]+ failed\n')
        with open(os.path.join(game, 'expected-guest.log'), 'w') as expected:
            expected.write('Planted started\nJoined the host\nPlanted finished: [0-9]+ checks, [0-9]+ failed\n')
        with open(os.path.join(root, 'Samples', 'Corpus', 'waiting-for-mends.txt'), 'w') as waiting:
            waiting.write('# planted\nPlanted\tthe window waits\ta planted mend\twindow\n')

        def run(lines, status, way='window', session='1'):
            path = os.path.join(root, 'player.log')
            with open(path, 'w') as log:
                log.write('\n'.join(lines) + '\n')
            done = subprocess.run([sys.executable, TOOL, path, str(status), root, 'Planted', session, way],
                                  capture_output=True, text=True)
            return done.returncode, done.stdout

        clean = log_of('Planted started', 'Session 1 begins', 'Check passed: the floor holds',
                       'Planted finished: 1 checks, 0 failed')
        status, out = run(clean, 0)
        expect(status == 0 and out == '', 'a clean run passes', out)

        waits = log_of('Planted started', 'Session 1 begins', 'Check FAILED: the window waits (seen nothing)',
                       'Planted finished: 1 checks, 1 failed')
        status, out = run(waits, 3)
        expect(status == 0 and 'waits for a planted mend' in out, 'a listed check failing in its way passes, noted', out)
        status, out = run(waits, 3, way='batch')
        expect(status == 1 and 'check failed: the window waits' in out, 'a listed check failing in another way fails', out)

        passes = log_of('Planted started', 'Session 1 begins', 'Check passed: the window waits',
                        'Planted finished: 1 checks, 0 failed')
        status, out = run(passes, 0)
        expect(status == 1 and 'passes now' in out, 'a listed check that passes in its way fails the run', out)

        guest = log_of('Planted started', 'Joined the host', 'Check passed: the floor holds',
                       'Planted finished: 1 checks, 0 failed')
        status, out = run(guest, 0, way='guest')
        expect(status == 0 and out == '', 'a guest\'s run passes by the guest\'s lines', out)
        status, out = run(clean, 0, way='guest')
        expect(status == 1 and 'Joined the host' in out, 'the host\'s lines fail a guest\'s run, named', out)

        cases = [
            ('a failed check not listed',
             log_of('Planted started', 'Session 1 begins', 'Check FAILED: the roof (fell)', 'Planted finished: 1 checks, 1 failed'),
             3, 'check failed: the roof'),
            ('a clean run ending with exit code 3', clean, 3, 'exit code 3, not 0'),
            ('a verdict that miscounts',
             log_of('Planted started', 'Session 1 begins', 'Check passed: the floor holds', 'Planted finished: 2 checks, 0 failed'),
             0, 'counts other checks'),
            ('lines out of their order',
             log_of('Session 1 begins', 'Planted started', 'Planted finished: 0 checks, 0 failed'), 0, 'no line matching'),
            ('another session\'s line', clean, 0, 'Session 2 begins'),
            ('an empty log entry', clean[:-7] + log_of('') + clean[-7:], 0, 'logged empty'),
            ('a script exception', clean + ['NullReferenceException: Object reference not set'], 0, 'a script threw'),
        ]
        for what, lines, code, named in cases:
            status, out = run(lines, code, session='2' if 'session' in what else '1')
            expect(status == 1 and named in out, what + ' fails the run, named', out)

    print('%d failure(s)' % failures)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
