#!/usr/bin/env python3
"""Splits a player log into its entries and tells each entry's kind: error, warning or other.

  player-log-kinds.py count <log> <source root>
      prints "error <n> warning <n> other <n>" (and "unknown <n>" when some entry's kind cannot be told, "empty
      <n>" when some logged message is empty)
  player-log-kinds.py list <log> <source root>
      prints each entry's kind and first line
  player-log-kinds.py check <log> <source root> <allowed list>
      exits 1 naming every error, warning or unknown entry that no pattern of the allowed list matches

The player's log carries no kind of its own. A message logged through the engine's logging ends with its source
location, "(Filename: <file> Line: <n>)": the call at that line of the source tree says the kind (ErrorString,
WarningString, LogString, Assert, a kLogMode constant). A script's message is logged from one call in the
bindings whatever its kind, so its kind comes from the script stack trace's "NorvoEngine.Debug:<method>" frame. A
message the engine logs while a script runs carries that script's frames, then a blank line and "[<file> line
<n>]", before its location. A script exception ("<Type>Exception: ...") is an error. A logged message with no
text is of kind empty, which the check refuses like an error: it tells a reader nothing. Any other line is a plain
console line, of kind other unless it begins with "WARNING:" or "ERROR:". An allowed list holds one entry a line, "<regular expression><tab>
<reason>", matched against the whole first line of an entry; blank lines and lines starting with '#' are skipped.
"""
import functools
import os
import re
import sys

TRAILER = re.compile(r'^(?:(?P<text>.*) )?\((?:Error: -?\d+ )?Filename: (?P<file>.*) Line: (?P<line>-?\d+)\)$')
# A script stack frame: "Type:Method(Args)", with namespaces and generic marks, and an optional "(at file:line)".
FRAME = re.compile(r'^[A-Za-z_<][\w.<>`+\[\],]*:[\w.<>`\[\],]+ ?\([^()]*\)( \(at .*\))?$')
SCRIPT_LOG_FRAME = re.compile(r'^NorvoEngine\.Debug:(\w+)\(')
EXCEPTION = re.compile(r'^[A-Za-z_][\w.]*Exception: ')
# Where the engine logged a message from inside a script's call, after the script's frames.
NATIVE_AT = re.compile(r'^\[.* line -?\d+\] ?$')
CALL = re.compile(r'\b(ErrorString\w*|ErrorIf\w*|AssertMsg|AssertString|Assert|WarningString\w*|LogString\w*|kLogMode\w+)\b')

CALL_KINDS = {
    'kLogModeError': 'error', 'kLogModeAssert': 'error', 'kLogModeFailedCheck': 'error',
    'kLogModeContentError': 'error', 'kLogModeScriptError': 'error', 'kLogModeScriptDefinitionError': 'error',
    'kLogModeFatal': 'error', 'kLogModeException': 'error', 'kLogModeScriptAssert': 'error',
    'kLogModeWarning': 'warning', 'kLogModeContentWarning': 'warning',
    'kLogModeLog': 'other', 'kLogModeScriptLog': 'other',
}
SCRIPT_LOG_KINDS = {'Log': 'other', 'LogFormat': 'other', 'LogWarning': 'warning', 'LogWarningFormat': 'warning'}
# How many lines a logging call may span before its mode shows.
CALL_SPAN = 6


def call_kind(name):
    if name in CALL_KINDS:
        return CALL_KINDS[name]
    if name.startswith(('ErrorString', 'ErrorIf', 'Assert')):
        return 'error'
    if name.startswith('WarningString'):
        return 'warning'
    if name.startswith('LogString'):
        return 'other'
    # A flag such as kLogModeNoSourceLocation says nothing of the kind.
    return None


@functools.lru_cache(maxsize=None)
def source_lines(path):
    """The lines of a source file, read once however many entries name it."""
    with open(path, errors='replace') as source:
        return source.read().split('\n')


def source_kind(root, file, line):
    """The kind of the logging call at the line of the file, None when the call does not say it."""
    relative = file
    while relative.startswith('../'):
        relative = relative[3:]
    path = os.path.join(root, relative)
    if not relative or os.path.isabs(relative) or not os.path.isfile(path):
        return None
    lines = source_lines(path)
    start = int(line) - 1
    if start < 0 or start >= len(lines):
        return None
    statement = ''
    for text in lines[start:start + CALL_SPAN]:
        statement += text + '\n'
        if ';' in text:
            break
    for match in CALL.finditer(statement):
        kind = call_kind(match.group(1))
        if kind is not None:
            return kind
    return None


class Entry:
    def __init__(self, kind, lines):
        self.kind = kind
        self.lines = lines

    @property
    def first(self):
        return self.lines[0] if self.lines else ''


def console_line_kind(text):
    if text.startswith('WARNING:'):
        return 'warning'
    if text.startswith('ERROR:'):
        return 'error'
    return 'other'


def message_kind(root, message, frames, file, line):
    if EXCEPTION.match(message):
        return 'error'
    kind = source_kind(root, file, line)
    if kind is not None:
        return kind
    for frame in frames:
        match = SCRIPT_LOG_FRAME.match(frame)
        if match:
            return SCRIPT_LOG_KINDS.get(match.group(1), 'error')
    return 'unknown'


def entries(log_lines, root):
    """The log's entries in order: each logged message with its stack and location, each plain console line."""
    result = []
    pending = []  # lines not yet given to an entry
    for text in log_lines:
        trailer = TRAILER.match(text)
        if trailer is None:
            pending.append(text)
            continue
        if trailer.group('text') is not None:
            # The one-line form: message and location on one line.
            message, frames, body = trailer.group('text'), [], [text]
        else:
            # The message's lines, its stack frames, then a line of one space;
            # or, logged by the engine from a script's call, the frames, a
            # blank line and the engine's own place.
            if pending and pending[-1] == ' ':
                pending.pop()
                # A message that ends with its own newline leaves a blank line
                # under its text; an empty message has none above it.
                if len(pending) >= 2 and pending[-1] == '' and pending[-2].strip():
                    pending.pop()
            elif pending and NATIVE_AT.match(pending[-1]):
                pending.pop()
                if pending and pending[-1] == '':
                    pending.pop()
            frames = []
            while pending and FRAME.match(pending[-1]):
                frames.insert(0, pending.pop())
            message = pending.pop() if pending else ''
            body = [message] + frames + [text]
        result.extend(Entry(console_line_kind(line), [line]) for line in pending if line.strip())
        pending = []
        kind = 'empty' if not message.strip() else message_kind(root, message, frames, trailer.group('file'),
                                                                   trailer.group('line'))
        result.append(Entry(kind, body))
    result.extend(Entry(console_line_kind(line), [line]) for line in pending if line.strip())
    return result


def read_log(path):
    with open(path, errors='replace') as log:
        return log.read().split('\n')


def read_allowed(path):
    allowed = []
    with open(path) as listing:
        for text in listing:
            text = text.rstrip('\n')
            if not text.strip() or text.startswith('#'):
                continue
            pattern, _, reason = text.partition('\t')
            if not reason.strip():
                raise ValueError('%s: the entry "%s" gives no reason' % (path, pattern))
            allowed.append(re.compile(pattern))
    return allowed


def counts(found):
    tally = {'error': 0, 'warning': 0, 'other': 0, 'unknown': 0, 'empty': 0}
    for entry in found:
        tally[entry.kind] += 1
    text = 'error %d warning %d other %d' % (tally['error'], tally['warning'], tally['other'])
    text += ' unknown %d' % tally['unknown'] if tally['unknown'] else ''
    return text + (' empty %d' % tally['empty'] if tally['empty'] else '')


def unexpected(found, allowed):
    return [entry for entry in found if entry.kind == 'empty' or
            (entry.kind != 'other' and not any(pattern.fullmatch(entry.first) for pattern in allowed))]


def main(argv):
    if len(argv) < 4 or argv[1] not in ('count', 'list', 'check') or (argv[1] == 'check') != (len(argv) == 5):
        sys.exit(__doc__)
    found = entries(read_log(argv[2]), argv[3])
    if argv[1] == 'count':
        print(counts(found))
    elif argv[1] == 'list':
        for entry in found:
            print('%-7s %s' % (entry.kind, entry.first))
    else:
        left = unexpected(found, read_allowed(argv[4]))
        for entry in left:
            # An empty message is named by its location.
            print('%s: %s' % (entry.kind, entry.first if entry.kind != 'empty' else entry.lines[-1]))
        return 1 if left else 0
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
