#!/usr/bin/env python3
"""What the tests executed of the player, from the gcov counters of the coverage tree (`make coverage`).

  coverage-report.py --clear <tree>
      removes the counters (.gcda) of earlier runs, so the next run is counted alone
  coverage-report.py <tree> [--of <executable>] [--jobs <n>]
      prints, by folder, the share of the player's lines executed and of its functions entered, and writes
      <tree>/coverage/<executable>.json (every counted file's lines and functions with their counts) and
      <tree>/coverage/<executable>-never-entered.txt (one "<file>:<line> <function>" a line)

The player's code is the units of the libraries the executable links (norvo-player-main by default;
<tree>/coverage/libraries/<executable>.txt, which the coverage tree writes) and the headers of this checkout they
include, without External/, test fixtures and generated files. gcov reads each object's notes (.gcno) with its
counters (.gcda), or alone for an object no run loaded, whose lines all count as not executed. A line counts when
gcov says it holds code; it is executed when any unit that compiles it ran it. A function is one definition (its
file, line and column): the instantiations of a template and the copies of an inline function in several units are
one function, entered when any of them was.
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Code the player builds but did not write, or that only tests link.
LEFT_OUT_PARTS = ('External/',)
LEFT_OUT_WORDS = ('/testing/', '/Tests/', 'Runtime/Testing/')
# Notes handed to one gcov process.
NOTES_PER_CALL = 16


def clear(tree):
    removed = 0
    for folder, _, files in os.walk(tree):
        for name in files:
            if name.endswith('.gcda'):
                os.remove(os.path.join(folder, name))
                removed += 1
    print(f'coverage: cleared the counters of {removed} objects in {tree}')


def target_folders(tree):
    """Each target's object folder (CMakeFiles/<target>.dir) by target name."""
    folders = {}
    for folder, subfolders, _ in os.walk(tree):
        if os.path.basename(folder) == 'CMakeFiles':
            for sub in subfolders:
                if sub.endswith('.dir'):
                    folders[sub[:-4]] = os.path.join(folder, sub)
            subfolders[:] = [s for s in subfolders if s.endswith('.dir')]
    return folders


def player_notes(tree, executable):
    listing = os.path.join(tree, 'coverage', 'libraries', executable + '.txt')
    try:
        with open(listing) as f:
            libraries = [line.strip() for line in f if line.strip()]
    except OSError as error:
        sys.exit(f'coverage-report: {listing}: {error.strerror}; is {tree} a tree configured with -DNORVO_COVERAGE=ON?')
    folders = target_folders(tree)
    # The executable's own units and the units each library puts into every executable.
    targets = [executable] + libraries + [lib + '_process' for lib in libraries]
    notes = []
    for target in targets:
        folder = folders.get(target)
        if folder is None:
            continue
        for sub, _, files in os.walk(folder):
            notes.extend(os.path.join(sub, name) for name in files if name.endswith('.gcno'))
    if not notes:
        sys.exit(f'coverage-report: {tree} holds no coverage notes of {executable}; build it first')
    return sorted(notes)


def run_gcov(notes):
    # gcov finds each object's notes and counters by the object's name; it writes nothing beside them with --stdout.
    objects = [note[:-len('.gcno')] + '.o' for note in notes]
    result = subprocess.run(['gcov', '--json-format', '--stdout'] + objects, cwd=os.path.dirname(notes[0]),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    documents = []
    decoder = json.JSONDecoder()
    text = result.stdout
    at = 0
    while True:
        while at < len(text) and text[at].isspace():
            at += 1
        if at >= len(text):
            break
        document, at = decoder.raw_decode(text, at)
        documents.append(document)
    if result.returncode != 0 or len(documents) != len(objects):
        errors = [line for line in result.stderr.splitlines() if 'cannot open data file' not in line]
        sys.exit(f'coverage-report: gcov read {len(documents)} of {len(objects)} objects: ' + '; '.join(errors[:5]))
    return documents


def counted_path(path):
    """The file's path from the source root, or None for a file the player's figures leave out."""
    path = os.path.normpath(path)
    if not path.startswith(SOURCE_ROOT + os.sep):
        return None
    relative = path[len(SOURCE_ROOT) + 1:]
    if relative.startswith('build') or relative.startswith(LEFT_OUT_PARTS):
        return None
    if any(word in '/' + relative for word in LEFT_OUT_WORDS) or 'Tests.' in os.path.basename(relative):
        return None
    return relative


def merge(documents, files):
    for document in documents:
        cwd = document.get('current_working_directory', '')
        for entry in document['files']:
            relative = counted_path(os.path.join(cwd, entry['file']))
            if relative is None:
                continue
            record = files.setdefault(relative, {'lines': {}, 'functions': {}})
            lines = record['lines']
            for line in entry['lines']:
                number = line['line_number']
                lines[number] = lines.get(number, 0) + line['count']
            functions = record['functions']
            for function in entry['functions']:
                key = (function['start_line'], function['start_column'])
                known = functions.get(key)
                if known is None:
                    functions[key] = {'name': function['demangled_name'], 'line': function['start_line'],
                                      'end_line': function['end_line'], 'count': function['execution_count']}
                else:
                    known['count'] += function['execution_count']


def folder_of(path):
    parts = path.split('/')
    return '/'.join(parts[:2]) if len(parts) > 2 else parts[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('tree')
    parser.add_argument('--clear', action='store_true')
    parser.add_argument('--of', default='norvo-player-main')
    parser.add_argument('--jobs', type=int, default=min(4, os.cpu_count() or 1))
    args = parser.parse_args()
    tree = os.path.abspath(args.tree)
    if args.clear:
        clear(tree)
        return
    notes = player_notes(tree, args.of)
    batches = [notes[i:i + NOTES_PER_CALL] for i in range(0, len(notes), NOTES_PER_CALL)]
    files = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for documents in pool.map(run_gcov, batches):
            merge(documents, files)

    folders = {}
    never_entered = []
    for path, record in sorted(files.items()):
        totals = folders.setdefault(folder_of(path), [0, 0, 0, 0])
        totals[0] += len(record['lines'])
        totals[1] += sum(1 for count in record['lines'].values() if count > 0)
        totals[2] += len(record['functions'])
        for function in sorted(record['functions'].values(), key=lambda f: f['line']):
            if function['count'] > 0:
                totals[3] += 1
            else:
                never_entered.append(f'{path}:{function["line"]} {function["name"]}')

    def row(name, counts):
        lines, executed, functions, entered = counts
        share = 100.0 * executed / lines if lines else 100.0
        entered_share = 100.0 * entered / functions if functions else 100.0
        return (f'{name:<40} {executed:>8}/{lines:<8} {share:6.1f} %   {entered:>6}/{functions:<6} {entered_share:6.1f} %'
                f'   {functions - entered:>5}')

    print(f'{"folder":<40} {"lines executed":>17} {"share":>8}   {"functions entered":>13} {"share":>8}   never')
    for name, counts in sorted(folders.items()):
        print(row(name, counts))
    print(row('the player', [sum(c[i] for c in folders.values()) for i in range(4)]))

    out = os.path.join(tree, 'coverage')
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, args.of + '.json'), 'w') as f:
        json.dump({path: {'lines': sorted(record['lines'].items()),
                          'functions': sorted(record['functions'].values(), key=lambda f: f['line'])}
                   for path, record in sorted(files.items())}, f)
    with open(os.path.join(out, args.of + '-never-entered.txt'), 'w') as f:
        f.write(''.join(line + '\n' for line in never_entered))
    print(f'coverage: {len(notes)} objects read; the figures by file are in {out}/{args.of}.json, '
          f'the functions never entered in {out}/{args.of}-never-entered.txt')


if __name__ == '__main__':
    main()
