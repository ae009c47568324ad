#!/usr/bin/env python3
"""Runs player-log-kinds.py on a planted log and a planted source tree.

    test-player-log-kinds.py

The source tree holds logging calls of each kind at known lines (a one-line
call, a call whose mode comes lines later, a helper that logs with a flag
before its mode, a forwarding call whose mode is computed); the log holds an
entry from each, script messages of each kind told by their stack frames, a
script exception, plain console lines and an entry from a file the tree
lacks, a message the engine logged inside a script's call (the script's
frames, then the engine's place), an empty one and messages that end with
their own newline. Each entry must get its
kind, the counts must add up, and the check must pass only the entries its
allowed list names, never an empty one.
"""
import importlib.util
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, 'player-log-kinds.py')
loader = importlib.util.spec_from_file_location('player_log_kinds', TOOL)
kinds = importlib.util.module_from_spec(loader)
loader.loader.exec_module(kinds)

SOURCES = {
    'Runtime/A/Errors.cpp': [
        'void Fail()',
        '{',
        '    ErrorString("The thing failed.");',  # line 3
        '}',
        '    DebugStringToFile(Format("split %s", name).c_str(), 0, __FILE__, __LINE__,',  # line 5
        '                      kLogModeWarning, id);',
        '    LogString("Plain news");',  # line 7
        '    AssertMsg(x != nullptr, "No x");',  # line 8
    ],
    'Runtime/B/Forward.cpp': [
        '// Forwards with a mode it is given.',
        '    DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, ModeOf(level) | kLogModeNoSourceLocation,',  # line 2
        '                      id, 0, nullptr);',
        '    WarningString(message);',  # line 4
    ],
}

SCRIPT_TRAILER = '(Filename: ../Runtime/B/Forward.cpp Line: 2)'
LOG = [
    "Mono path[0] = '/data/Managed'",
    'Physics services on Bullet 3.24 (single precision)',
    ' ',
    '(Filename: ../Runtime/A/Errors.cpp Line: 7)',
    '',
    'Initialize engine version: 5.3.1v1 (2761)',
    'WARNING: Shader Unsupported: \'Sample/Lit\' - All passes removed',
    'The thing failed.',
    ' ',
    '(Filename: ../Runtime/A/Errors.cpp Line: 3)',
    '',
    'The tree Tree Prefab is split',
    ' ',
    '(Filename: ../Runtime/A/Errors.cpp Line: 5)',
    '',
    'No x',
    ' ',
    '(Filename: ../Runtime/A/Errors.cpp Line: 8)',
    '',
    'Spinner started',
    'NorvoEngine.DebugLogHandler:Internal_Log(LogType, String, Object)',
    'NorvoEngine.Debug:Log(Object)',
    'Spinner:Start()',
    ' ',
    SCRIPT_TRAILER,
    '',
    'Careful now',
    'NorvoEngine.DebugLogHandler:Internal_Log(LogType, String, Object)',
    'NorvoEngine.Debug:LogWarning(Object)',
    'Spinner:Update()',
    ' ',
    SCRIPT_TRAILER,
    '',
    'It broke',
    'NorvoEngine.DebugLogHandler:Internal_Log(LogType, String, Object)',
    'NorvoEngine.Debug:LogError(Object)',
    'Spinner:Update()',
    ' ',
    SCRIPT_TRAILER,
    '',
    'A forwarded line with no frames',
    ' ',
    SCRIPT_TRAILER,
    '',
    'NullReferenceException: Object reference not set to an instance of an object',
    'Spinner:Update () (at Assets/Spinner.cs:12)',
    ' ',
    '(Filename: Assets/Spinner.cs Line: 12)',
    '',
    'From elsewhere',
    ' ',
    '(Filename: ../Runtime/C/Gone.cpp Line: 1)',
    '',
    'Told on one line (Filename: ../Runtime/B/Forward.cpp Line: 4)',
    'No such component',
    'NorvoEngine.GameObject:AddComponent(Type)',
    'Boot:Awake()',
    '',
    '[../Runtime/A/Errors.cpp line 5] ',
    '(Filename: ../Runtime/A/Errors.cpp Line: 5)',
    '',
    'Playground finished',
]
# A message with no text, logged by the engine inside a script's call.
EMPTY_ENTRY = [
    '',
    'NorvoEngine.GameObject:AddComponent(Type)',
    'Boot:Awake()',
    '',
    '[../Runtime/A/Errors.cpp line 7] ',
    '(Filename: ../Runtime/A/Errors.cpp Line: 7)',
    '',
]

# Messages that end with their own newline: a blank line under each text.
NEWLINE_ENTRIES = [
    'The thing failed again.',
    '',
    ' ',
    '(Filename: ../Runtime/A/Errors.cpp Line: 3)',
    '',
    'News that ends its line',
    '',
    ' ',
    '(Filename: ../Runtime/A/Errors.cpp Line: 7)',
    '',
]

EXPECTED = [
    ('other', "Mono path[0] = '/data/Managed'"),
    ('other', 'Physics services on Bullet 3.24 (single precision)'),
    ('other', 'Initialize engine version: 5.3.1v1 (2761)'),
    ('warning', 'WARNING: Shader Unsupported: \'Sample/Lit\' - All passes removed'),
    ('error', 'The thing failed.'),
    ('warning', 'The tree Tree Prefab is split'),
    ('error', 'No x'),
    ('other', 'Spinner started'),
    ('warning', 'Careful now'),
    ('error', 'It broke'),
    ('unknown', 'A forwarded line with no frames'),
    ('error', 'NullReferenceException: Object reference not set to an instance of an object'),
    ('unknown', 'From elsewhere'),
    ('warning', 'Told on one line (Filename: ../Runtime/B/Forward.cpp Line: 4)'),
    ('warning', 'No such component'),
    ('other', 'Playground finished'),
]


def run(*args):
    done = subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True)
    return done.returncode, done.stdout


def main():
    failures = 0

    def expect(condition, what):
        nonlocal failures
        if condition:
            print('ok   ' + what)
        else:
            print('FAIL ' + what)
            failures += 1

    with tempfile.TemporaryDirectory() as root:
        for relative, lines in SOURCES.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as source:
                source.write('\n'.join(lines) + '\n')
        log = os.path.join(root, 'player.log')
        with open(log, 'w') as out:
            out.write('\n'.join(LOG) + '\n')

        found = [(entry.kind, entry.first) for entry in kinds.entries(kinds.read_log(log), root)]
        for index, expected in enumerate(EXPECTED):
            got = found[index] if index < len(found) else None
            expect(got == expected, 'entry %d is %s: %s (got %s)' % (index, expected[0], expected[1], got))
        expect(len(found) == len(EXPECTED), '%d entries (got %d)' % (len(EXPECTED), len(found)))
        # A script message keeps its stack frames in its entry.
        spinner = [entry for entry in kinds.entries(kinds.read_log(log), root) if entry.first == 'Spinner started']
        expect(len(spinner) == 1 and len(spinner[0].lines) == 5, 'a script message holds its frames and location')

        status, out = run('count', log, root)
        expect(status == 0 and out.strip() == 'error 4 warning 5 other 5 unknown 2', 'count: ' + out.strip())
        native = [entry for entry in kinds.entries(kinds.read_log(log), root) if entry.first == 'No such component']
        expect(len(native) == 1 and len(native[0].lines) == 4, "an engine message in a script's call holds its frames")

        allowed = os.path.join(root, 'allowed.txt')
        every = ['WARNING: Shader Unsupported: .*\tplanted', 'The thing failed\\.\tplanted', 'The tree .* is split\tplanted',
                 'No x\tplanted', 'Careful now\tplanted', 'It broke\tplanted', 'A forwarded line .*\tplanted',
                 'NullReferenceException: .*\tplanted', 'From elsewhere\tplanted', 'Told on one line .*\tplanted',
                 'No such component\tplanted']
        with open(allowed, 'w') as listing:
            listing.write('# every planted entry\n\n' + '\n'.join(every) + '\n')
        status, out = run('check', log, root, allowed)
        expect(status == 0 and out == '', 'check passes when every entry is allowed')

        # An empty message is its own kind, named by its location, and no
        # pattern allows it.
        empty = os.path.join(root, 'empty.log')
        with open(empty, 'w') as out:
            out.write('\n'.join(LOG[:-1] + EMPTY_ENTRY + LOG[-1:]) + '\n')
        found = [entry.kind for entry in kinds.entries(kinds.read_log(empty), root)]
        expect(found.count('empty') == 1 and len(found) == len(EXPECTED) + 1, 'an empty message is one entry of its own')
        status, out = run('count', empty, root)
        expect(out.strip() == 'error 4 warning 5 other 5 unknown 2 empty 1', 'count with an empty entry: ' + out.strip())
        with open(allowed, 'w') as listing:
            listing.write('\n'.join(every) + '\n.*\tevery line\n')
        status, out = run('check', empty, root, allowed)
        expect(status == 1 and out == 'empty: (Filename: ../Runtime/A/Errors.cpp Line: 7)\n',
               'check names the empty entry by its location, whatever is allowed: ' + out.strip())

        # A message that ends with its own newline keeps its text and kind.
        newline = os.path.join(root, 'newline.log')
        with open(newline, 'w') as out:
            out.write('\n'.join(LOG[:-1] + NEWLINE_ENTRIES + LOG[-1:]) + '\n')
        found = [(entry.kind, entry.first) for entry in kinds.entries(kinds.read_log(newline), root)]
        expect(found == EXPECTED[:-1] + [('error', 'The thing failed again.'), ('other', 'News that ends its line')] +
               EXPECTED[-1:], 'messages ending with their own newline keep their text and kind: ' + repr(found[-3:]))

        # Drop one pattern at a time: exactly that entry is named.
        for dropped in (1, 4, 6, 8):
            with open(allowed, 'w') as listing:
                listing.write('\n'.join(p for i, p in enumerate(every) if i != dropped) + '\n')
            status, out = run('check', log, root, allowed)
            name = every[dropped].split('\t')[0].replace('\\.', '.').replace('.*', '')
            expect(status == 1 and len(out.strip().split('\n')) == 1 and name.strip() in out,
                   'check names the one entry not allowed: ' + out.strip())

        # A pattern matches the whole first line, not a part of it.
        with open(allowed, 'w') as listing:
            listing.write('\n'.join(p for i, p in enumerate(every) if i != 1) + '\nThe thing\tonly a part\n')
        status, out = run('check', log, root, allowed)
        expect(status == 1 and 'The thing failed.' in out, 'a pattern must match the whole line')

        # An entry without a reason is refused.
        with open(allowed, 'w') as listing:
            listing.write('No x\n')
        status, out = run('check', log, root, allowed)
        expect(status != 0, 'an allowed entry without a reason is refused')

    print('%d failure(s)' % failures)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
