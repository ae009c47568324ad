#!/usr/bin/env python3
"""Runs the counted soak run's figures on planted runs.

    test-soak-counts.py

Each case writes the tenth lines a counted run's probe logs and the parts
valgrind's instruction counter (callgrind) writes at each tenth's end, in
its file format: the frame's calls of the player's loop, its own
instructions, calls into the GL driver with their cost, the engine's
operator new with what the driver allocates through it, a worker's looking
for jobs beside the jobs it runs, the main thread's waiting for a group
beside the main-queue job it takes, and the calls that count the frame's
work. It runs soak-counts.py on them and wants it to pass, or to fail naming
what grew.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
COUNTS = os.path.join(HERE, 'soak-counts.py')
TENTH_FRAMES = 300
# A counted window's tenths hold 10 frames.
WINDOW_TENTH_FRAMES = 10
BASE = {'own': 950000.0, 'driver': 0.0, 'looking': 20000.0, 'waiting': 3000.0, 'job': 100000.0,
        'main job': 50000.0, 'allocations': 124.5,
        'script calls': 3.0, 'jobs': 7.0, 'draws': 8.0, 'messages': 10.0, 'operator new': 16.0,
        'driver allocations': 1.6, 'collection': 0.0}
CALLEES = {
    'allocations': 'MemoryManager::Allocate(unsigned long, unsigned long, MemLabelId const&, int, char const*, int)',
    'script calls': 'mono_runtime_invoke',
    'jobs': 'JobQueue::ScheduleGroup(JobGroup*, JobQueue::JobQueuePriority)',
    'draws': 'GfxDeviceClient::DrawBuffers(GfxBuffer*, VertexStreamSource const*, int, DrawBuffersRange const*, int, '
             'VertexDeclaration*, ChannelAssigns const&)',
    'messages': 'Norvo::GameObject::SendMessageAny(MessageIdentifier const&, MessageData&)',
}


def part_text(number, figures, frames):
    """A part as callgrind writes it, with compressed names, for frames
    frames of the figures (per frame)."""
    own = int(figures['own'] * frames)
    job = int(figures['job'] * frames)
    driver = int(figures['driver'] * frames)
    looking = int(figures['looking'] * frames)
    # The main thread waits for a group, taking a main-queue job meanwhile.
    waiting = int(figures['waiting'] * frames)
    main_job = int(figures['main job'] * frames)
    # The full collection that ends a tenth, called from a script's code.
    collection = int(figures['collection'] * frames)
    lines = ['version: 1', 'creator: callgrind-3.19.0', 'pid: 4242', 'cmd:  norvo-player -batchmode', 'part: %d' % number,
             'desc: Trigger: --dump-before=mono_gc_collect', 'positions: line', 'events: Ir',
             'summary: %d' % (own + driver + looking + waiting + collection), '',
             'ob=(1) /build/bin/norvo-player', 'fl=(1) ???', 'fn=(1) RunBatchModeFrames()',
             'cfn=(2) PlayerLoop(bool, bool, IHookEvent*)', 'calls=%d 0' % frames, '0 %d' % (own - job + driver), '',
             'fn=(2)', '0 %d' % (own - job - 1000 * frames)]
    name = 3
    for label, callee in CALLEES.items():
        lines += ['cfn=(%d) %s' % (name, callee), 'calls=%d 0' % round(figures[label] * frames), '0 %d' % (10 * frames)]
        name += 1
    lines += ['cob=(2) /usr/lib/x86_64-linux-gnu/libGLX.so.0.0.0', 'cfn=(%d) glXSwapBuffers' % name, 'calls=%d 0' % frames,
              '0 %d' % driver, '']
    name += 1
    # The engine's operator new, called by the frame and by the driver,
    # whose calls into it the counter shows as none: only the operator's
    # own calls on to the allocator hold them.
    news = round(figures['operator new'] * frames)
    driver_allocations = round(figures['driver allocations'] * frames)
    lines += ['ob=(2)', 'fn=(%d)' % (name - 1), '0 %d' % driver, '',
              'ob=(1)', 'fn=(2)', 'cfn=(%d) operator new(unsigned long)' % (name + 3), 'calls=%d 0' % news, '0 0', '',
              'fn=(%d)' % (name + 3), '0 0', 'cfn=(3)', 'calls=%d 0' % (news + driver_allocations), '0 0', '',
              'fn=(%d) JobQueue::ExecuteJobFromQueue()' % name, '0 %d' % (looking - 100 * frames),
              'cfn=(%d) JobQueue::DequeueGroup(AtomicQueue*)' % (name + 1), 'calls=%d 0' % frames, '0 %d' % (100 * frames),
              'cfn=(%d) JobQueue::Exec(JobInfo*, int, unsigned int)' % (name + 2), 'calls=%d 0' % frames, '0 %d' % job, '',
              'fn=(%d)' % (name + 1), '0 %d' % (100 * frames), '', 'fn=(%d)' % (name + 2),
              '0 %d' % job, '', 'fn=(%d) 0x00000000002c8540' % (name + 4), 'cfn=(%d) mono_gc_collect' % (name + 5), 'calls=1 0',
              '0 %d' % collection, '', 'fn=(%d)' % (name + 5), '0 %d' % collection, '',
              'fn=(%d) JobQueue::HelpWhileUnfinished(JobGroupID, bool, bool*)' % (name + 6),
              '0 %d' % (waiting - 10 * frames), 'cfn=(%d) sched_yield' % (name + 7), 'calls=%d 0' % frames,
              '0 %d' % (5 * frames), 'cfn=(%d) JobQueue::ExecuteJobFromMainQueue()' % (name + 8), 'calls=%d 0' % frames,
              '0 %d' % (5 * frames + main_job), '', 'fn=(%d)' % (name + 7), '0 %d' % (5 * frames), '',
              'fn=(%d)' % (name + 8), '0 %d' % (5 * frames), 'cfn=(%d)' % (name + 2), 'calls=%d 0' % frames,
              '0 %d' % main_job, '',
              'totals: %d' % (own + driver + looking + waiting + collection)]
    return '\n'.join(lines) + '\n'


def tenths(changes=None):
    """The figures of each tenth: BASE, each name's factors (or added values)
    given by changes as a function of the tenth."""
    rows = []
    for t in range(10):
        figures = dict(BASE)
        for name, change in (changes or {}).items():
            figures[name] = change(t, figures[name])
        rows.append(figures)
    return rows


def rise(total):
    """A steady rise by the share over the run."""
    return lambda t, value: value * (1 + total * t / 9)


# (case, mode, tenths' figures, parts the counter wrote before the first tenth, what must be said; None: it passes)
CASES = [
    ('flat', 'batch', tenths(), 3, None),
    ('instructions up 2 % over the run', 'batch', tenths({'own': rise(0.02)}), 3, None),
    ('instructions up 8 % over the run', 'batch', tenths({'own': rise(0.08)}), 3, 'instructions per frame'),
    # A list walked each frame that grows by one: each tenth's frames walk
    # 300 more items, some 40 instructions each.
    ('a list walked each frame that grows by one', 'batch',
     tenths({'own': lambda t, value: value + 40 * TENTH_FRAMES * (t + 0.5)}), 3, 'instructions per frame'),
    ('instructions within half a per cent each way', 'batch',
     tenths({'own': lambda t, value: value * (1 + 0.005 * (-1) ** t)}), 3, None),
    # The first tenth runs code for the first time (the script runtime
    # compiles it): far more, or far less, in one tenth moves no trend.
    ('a first tenth twice as long', 'batch', tenths({'own': lambda t, value: value * (2 if t == 0 else 1)}), 3, None),
    ('a first tenth a twentieth shorter, with more allocations', 'window',
     tenths({'own': lambda t, value: value * (0.95 if t == 0 else 1),
             'allocations': lambda t, value: value + (66 if t == 0 else 0)}), 3, None),
    # Events every so many frames: a swap in one tenth of each half, a clip
    # in every third.
    ('events in some tenths', 'window',
     tenths({'own': lambda t, value: value * (1 + 0.5 * (t in (4, 9)) + 0.1 * (t % 3 == 2))}), 3, None),
    ('a tenth that holds a rare event', 'batch',
     tenths({'own': lambda t, value: value * (1.3 if t == 6 else 1), 'allocations': lambda t, value: value + (9 if t == 6 else 0)}),
     3, None),
    # What the driver does and how long a worker looked for jobs are no
    # work of the player's.
    ('the GL driver doing half as much again', 'window', tenths({'driver': lambda t, value: 17e6 * (1 + 0.5 * t / 9)}), 3,
     None),
    ('workers looking ten times as long for jobs', 'batch', tenths({'looking': rise(9.0)}), 3, None),
    ('the main thread waiting for its jobs ten times as long, in a window', 'window',
     tenths({'waiting': rise(9.0)}), 3, None),
    ('a main-queue job the waiting main thread runs a fifth longer by the end, in a window', 'window',
     tenths({'main job': rise(0.2), 'own': lambda t, value: value + 10000 * t / 9}), 3, 'instructions per frame'),
    ('the GL driver allocating through the engine more as the run goes', 'window',
     tenths({'driver allocations': lambda t, value: value + 0.3 * t}), 3, None),
    ('an operator new more a frame by the end', 'window', tenths({'operator new': lambda t, value: value + t / 9}), 3,
     'allocations per frame'),
    ('a steady rise of 15 % in a window', 'window', tenths({'own': rise(0.15), 'driver': lambda t, value: 17e6}), 3,
     'instructions per frame'),
    ('one allocation more a frame by the end', 'batch', tenths({'allocations': lambda t, value: value + t / 9}), 3,
     'allocations per frame'),
    # From the run's middle on: a script call more every ten frames, a job,
    # a draw, a message more a frame.
    ('a script call more every ten frames', 'batch',
     tenths({'script calls': lambda t, value: value + 0.1 * (t >= 5)}), 3, 'script calls per frame'),
    ('a job more a frame', 'batch', tenths({'jobs': lambda t, value: value + (t >= 5)}), 3, 'jobs per frame'),
    ('a draw more a frame', 'window', tenths({'draws': lambda t, value: value + (t >= 5)}), 3, 'draws per frame'),
    ('a message more a frame', 'batch', tenths({'messages': lambda t, value: value + (t >= 5)}), 3,
     'messages per frame'),
    # The cube's window: a tenth of 10 frames ends with a full collection
    # that costs a quarter of the frames' work, 3 % less in one tenth of the
    # first half: the probe's work, which no floor follows.
    ('the tenth end\'s collection cheaper in one tenth, in a window', 'window',
     tenths({'own': lambda t, value: 183500.0, 'collection': lambda t, value: 68000.0 * (0.97 if t == 1 else 1)}), 3,
     None),
    ('instructions within a tenth of a per cent each way, in a window', 'window',
     tenths({'own': lambda t, value: value * (1 + 0.001 * (-1) ** t)}), 3, None),
    # The same list in a window of 10-frame tenths, some 120 instructions an
    # item, beside the soak scene's events every 30 frames.
    ('a list walked each frame that grows by one, in a window', 'window',
     tenths({'own': lambda t, value: value * (1 + 0.03 * (t % 3 == 1)) + 120 * 10 * (t + 0.5)}), 3,
     'instructions per frame'),
    ('allocations within a twentieth each way', 'batch',
     tenths({'allocations': lambda t, value: value + 0.05 * (-1) ** t}), 3, None),
    ('no parts before the first tenth', 'batch', tenths(), 0, None),
]


def write_run(folder, mode, rows, before, tenth_frames=TENTH_FRAMES, parts=10):
    log = os.path.join(folder, 'player.log')
    base = os.path.join(folder, 'callgrind.out')
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    with open(log, 'w') as out:
        for t in range(10):
            out.write('Soak tenth %d of Planted: %d frames, resident 300000 kB, cpu 0.0000 ms per frame (main thread '
                      '0.0000, reference 0.0000 ms, contention 0.0000 ms, runnable 0.0), heap 10000000 to 10065536 '
                      'bytes, 1.00 s\n' % (t + 1, tenth_frames))
    number = 1
    for _ in range(before):
        with open('%s.%d' % (base, number), 'w') as out:
            out.write(part_text(number, BASE, 1))
        number += 1
    for t in range(parts):
        with open('%s.%d' % (base, number), 'w') as out:
            out.write(part_text(number, rows[t], tenth_frames))
        number += 1
    with open('%s.%d' % (base, number), 'w') as out:
        out.write(part_text(number, BASE, 0))
    return log, base


def run(folder, mode, rows, before, **kind):
    kind.setdefault('tenth_frames', WINDOW_TENTH_FRAMES if mode == 'window' else TENTH_FRAMES)
    log, base = write_run(folder, mode, rows, before, **kind)
    result = subprocess.run([sys.executable, COUNTS, 'Planted', mode, log, base], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, timeout=60)
    return result.returncode, result.stdout


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        cases = [(name, mode, rows, before, said, {}) for name, mode, rows, before, said in CASES]
        cases += [('nine parts of tenths', 'batch', tenths(), 3, 'wrote no ten parts', {'parts': 9}),
                  ('parts of other frames than the tenths', 'batch', tenths(), 3, 'wrote no ten parts',
                   {'tenth_frames': 10})]
        for name, mode, rows, before, said, kind in cases:
            if 'tenth_frames' in kind:
                # The log says 300 frames a tenth; the parts hold 10.
                log, base = write_run(folder, mode, rows, before, tenth_frames=10)
                with open(log) as source:
                    text = source.read().replace(': 10 frames', ': 300 frames')
                with open(log, 'w') as out:
                    out.write(text)
                result = subprocess.run([sys.executable, COUNTS, 'Planted', mode, log, base], stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, timeout=60)
                status, output = result.returncode, result.stdout
            else:
                status, output = run(folder, mode, rows, before, **kind)
            if said is None:
                good = status == 0 and 'grew' not in output
            else:
                good = status == 1 and said in output
            print('%-4s %s: %s' % ('ok' if good else 'FAIL', name, output.strip().splitlines()[-1] if output else ''))
            failures += 0 if good else 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
