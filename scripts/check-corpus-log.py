#!/usr/bin/env python3
"""Judges one run of a corpus game from its log and exit status.

  check-corpus-log.py <log> <exit status> <source root> <game> <session> <way>

The game checks itself: a line "Check passed: <what>" or "Check FAILED: <what> (<seen>)" per check, then
"<game> finished: <n> checks, <m> failed", then exit code 0 (none failed) or 3. A failed check passes the run only
when Samples/Corpus/waiting-for-mends.txt lists it ("<game><tab><what><tab><the mend it waits for><tab><ways>",
the ways "all", "window" (only the runs in a window) or "batch"); a listed check that now passes in a way it is listed for
fails the run, so the list is cleared once its mend lands. Beside the game's own checks, the
lines of Samples/Corpus/<game>/expected.log (one regular expression a line, "{session}" standing for the session's
number, "#" starting a comment; for the guest peer of a game of two, the way "guest", expected-guest.log) must
match whole log lines in that order; the log must hold no error, warning or
empty entry beyond the samples' allowed list (scripts/player-log-kinds.py), no script exception and no sanitizer
report. Prints one line per problem and per check that waits, and exits 1 when there is a problem.
"""
import importlib.util
import os
import re
import sys

VERDICT = r'%s finished: ([0-9]+) checks, ([0-9]+) failed'
PASSED = re.compile(r'Check passed: (.*)')
FAILED = re.compile(r'Check FAILED: (.*?) \((.*)\)')
SANITIZER = re.compile(r'ERROR: (Address|Leak)Sanitizer|runtime error:')


def load_log_kinds(root):
    found = importlib.util.spec_from_file_location('player_log_kinds', os.path.join(root, 'scripts', 'player-log-kinds.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def read_table(path, columns):
    rows = []
    with open(path) as table:
        for text in table:
            text = text.rstrip('\n')
            if not text.strip() or text.startswith('#'):
                continue
            fields = text.split('\t')
            if len(fields) != columns:
                sys.exit('%s: "%s" is not %d fields parted by tabs' % (path, text, columns))
            rows.append(fields)
    return rows


def expected_patterns(path, session):
    patterns = []
    if not os.path.exists(path):
        return patterns
    with open(path) as listing:
        for text in listing:
            text = text.rstrip('\n')
            if text.strip() and not text.startswith('#'):
                patterns.append(text.replace('{session}', session))
    return patterns


def judge(log_path, status, root, game, session, way):
    problems, notes = [], []
    with open(log_path, errors='replace') as log:
        lines = log.read().split('\n')

    kinds = load_log_kinds(root)
    found = kinds.entries(lines, root)
    allowed = kinds.read_allowed(os.path.join(root, 'scripts', 'sample-log-allowed.txt'))
    for entry in kinds.unexpected(found, allowed):
        problems.append('logged %s: %s' % (entry.kind, entry.first if entry.kind != 'empty' else entry.lines[-1]))
    for text in lines:
        if SANITIZER.search(text):
            problems.append('sanitizer report: ' + text)
            break
        if kinds.EXCEPTION.match(text):
            problems.append('a script threw: ' + text)

    waiting = {what: mend for name, what, mend, ways in
               read_table(os.path.join(root, 'Samples', 'Corpus', 'waiting-for-mends.txt'), 4)
               if name == game and ways in ('all', 'batch' if way in ('batch', 'guest') else 'window')}
    passed = [m.group(1) for m in map(PASSED.fullmatch, lines) if m]
    failed = [(m.group(1), m.group(2)) for m in map(FAILED.fullmatch, lines) if m]
    for what, seen in failed:
        if what in waiting:
            notes.append('waits for %s: "%s" (%s)' % (waiting[what], what, seen))
        else:
            problems.append('check failed: %s (%s)' % (what, seen))
    for what in passed:
        if what in waiting:
            problems.append('passes now, remove it from Samples/Corpus/waiting-for-mends.txt: %s' % what)

    verdicts = [m for m in map(re.compile(VERDICT % re.escape(game)).fullmatch, lines) if m]
    if len(verdicts) != 1:
        problems.append('%d lines "%s finished: ..." in the log' % (len(verdicts), game))
    elif (int(verdicts[0].group(1)), int(verdicts[0].group(2))) != (len(passed) + len(failed), len(failed)):
        problems.append('the verdict line counts other checks than the log holds')
    wanted = 3 if failed else 0
    if status != wanted:
        problems.append('exit code %d, not %d' % (status, wanted))

    at = 0
    expected = 'expected-guest.log' if way == 'guest' else 'expected.log'
    for pattern in expected_patterns(os.path.join(root, 'Samples', 'Corpus', game, expected), session):
        expression = re.compile(pattern)
        while at < len(lines) and not expression.fullmatch(lines[at]):
            at += 1
        if at == len(lines):
            problems.append('no line matching "%s" after the ones before it' % pattern)
            break
        at += 1
    return problems, notes


def main(argv):
    if len(argv) != 7:
        sys.exit(__doc__)
    problems, notes = judge(argv[1], int(argv[2]), argv[3], argv[4], argv[5], argv[6])
    for note in notes:
        print(note)
    for problem in problems:
        print('problem: ' + problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
