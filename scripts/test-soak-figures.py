#!/usr/bin/env python3
"""Runs the soak run's figures on planted runs.

    test-soak-figures.py

Each case writes the tenths a sample's soak probe would log in batch mode or
in a window, runs soak-figures.py on them, and wants it to pass, or to fail
naming what grew.
The noisy runs have tenths slowed by up to 60 % by other work, as on a
shared machine; the steady rises go up evenly from the first tenth to the
last. A fast run's tenth lasts 0.6 s (the optimised tree), a run in the
sanitizer tree's 3 s.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIGURES = os.path.join(HERE, 'soak-figures.py')
FRAMES = 20000
WINDOW_FRAMES = 2000
RESIDENT_KB = 250000
HEAP_BYTES = 10 * 1024 * 1024
CPU_MS = 2.0
REFERENCE_MS = 0.5
CONTENTION_MS = 0.9
RING = 524304
# What other work adds to each tenth of a noisy run.
NOISE = [0, 0.45, 0, 0.6, 0, 0.05, 0.5, 0, 0.3, 0.02]
NOISE_AT_THE_ENDS = [0.3, 0, 0.5, 0, 0, 0, 0, 0.6, 0, 0.45]


def rise(total):
    """A steady rise by `total` over the run, per tenth."""
    return [1 + total * t / 9 for t in range(10)]


def flat(value=1.0):
    return [value] * 10


def noisy(factors, noise):
    return [f * (1 + n) for f, n in zip(factors, noise)]


def log_lines(cpu=None, reference=None, resident=None, heap_floor=None, tenths=10, seconds=0.6, contention=None,
              runnable=None, frames=FRAMES):
    """The probe's tenth lines; each argument is the tenths' factors of the
    flat run's figure (heap_floor: bytes added), but seconds: each tenth's
    length, or one for all."""
    cpu = cpu or flat()
    reference = reference or flat()
    contention = contention or flat()
    runnable = runnable or [2] * 10
    resident = resident or flat()
    heap_floor = heap_floor or [0] * 10
    seconds = seconds if isinstance(seconds, list) else [seconds] * 10
    lines = []
    for t in range(tenths):
        lines.append('Soak tenth %d of Planted: %d frames, resident %d kB, cpu %.4f ms per frame (main thread %.4f, '
                     'reference %.4f ms, contention %.4f ms, runnable %.1f), heap %d to %d bytes, %.2f s'
                     % (t + 1, frames // 10, RESIDENT_KB * resident[t], CPU_MS * cpu[t], CPU_MS * cpu[t] / 2,
                        REFERENCE_MS * reference[t], CONTENTION_MS * contention[t], runnable[t], HEAP_BYTES + heap_floor[t],
                        HEAP_BYTES + heap_floor[t] + 65536, seconds[t]))
    return lines


def heap_rise(bytes_per_frame, frames=FRAMES):
    """The heap floor of a leak of so many bytes a frame, at each tenth's start."""
    return [bytes_per_frame * frames * t // 10 for t in range(10)]


# (case, mode, tenths, what the figures must say grew; None: they pass)
CASES = [
    ('flat', 'batch', log_lines(), None),
    ('flat and noisy', 'batch', log_lines(cpu=noisy(flat(), NOISE)), None),
    ('flat, noisy at both ends', 'batch', log_lines(cpu=noisy(flat(), NOISE_AT_THE_ENDS)), None),
    ('a steady rise of 5 %, noisy', 'batch', log_lines(cpu=noisy(rise(0.05), NOISE)), None),
    ('a steady rise of 15 %', 'batch', log_lines(cpu=rise(0.15)), 'CPU time per frame'),
    ('a steady rise of 15 %, noisy', 'batch', log_lines(cpu=noisy(rise(0.15), NOISE)), 'CPU time per frame'),
    ('a steady rise of 15 %, noisy at both ends', 'batch', log_lines(cpu=noisy(rise(0.15), NOISE_AT_THE_ENDS)),
     'CPU time per frame'),
    ('a steady rise of 66 %, noisy', 'batch', log_lines(cpu=noisy(rise(0.66), NOISE)), 'CPU time per frame'),
    # The machine ran at half speed for the last tenths: the fixed piece of
    # work took twice as long as well.
    ('the machine slowed, not the game', 'batch', log_lines(cpu=[1] * 6 + [2] * 4, reference=[1] * 6 + [2] * 4), None),
    ('heap floor up 100 kB', 'batch', log_lines(heap_floor=[0] * 9 + [100 * 1024]), None),
    ('heap floor up 8 bytes a frame', 'batch', log_lines(heap_floor=heap_rise(8)), 'engine heap floor'),
    ('heap floor up 8 bytes a frame, long tenths', 'batch', log_lines(heap_floor=heap_rise(8), seconds=3.0),
     'engine heap floor'),
    ('heap floor up 8 bytes a frame, noisy', 'batch',
     log_lines(heap_floor=[rise + 100 * 1024 * (t % 3 == 1) for t, rise in enumerate(heap_rise(8))]),
     'engine heap floor'),
    # A streamed clip's 512 kB ring, held for each two-second stream: some
    # short tenths lie wholly within one.
    ('a block held for seconds at a time', 'batch',
     log_lines(heap_floor=[RING * held for held in (0, 1, 0, 0, 1, 1, 0, 1, 1, 1)]), None),
    ('resident memory up 15 %', 'batch', log_lines(resident=rise(0.15)), 'resident memory'),
    ('a block held for seconds at a time, over a leak of 8 bytes a frame', 'batch',
     log_lines(heap_floor=[RING * held + rise for held, rise in zip((0, 1, 0, 0, 1, 1, 0, 1, 1, 1), heap_rise(8))]),
     'engine heap floor'),
    # A busy loop per core from the run's middle on: the frames' CPU time
    # rose by a third and the walk through memory's five times (as measured
    # beside the soak scene's window); with the walk a little noisy but
    # flat, a steady rise is judged.
    ('the machine got busier, not the game', 'batch',
     log_lines(cpu=[1] * 5 + [1.33] * 5, contention=[1] * 5 + [5] * 5), 'not judged'),
    # Other work starting as the run went on, the walk unmoved: as many
    # more runnable threads as cores by the end, the frames' CPU time up a
    # fifth.
    ("the machine's other work grew, not the game's", 'batch',
     log_lines(cpu=rise(0.2), runnable=[2 + (len(os.sched_getaffinity(0)) or 1) * t / 9 for t in range(10)]), 'not judged'),
    # A thread and a half of other work joining beside tiny frames, however
    # many cores the machine has: the frames' CPU time up by half.
    ("a thread and a half of other work joined, not the game's", 'batch',
     log_lines(cpu=rise(0.5), runnable=[2.5 + 1.5 * t / 9 for t in range(10)], contention=flat(8.0)), 'not judged'),
    # Half a thread joining the run's own two: within a quarter of the
    # cores on two processors too (from 2.5, two processors read it as a
    # busy machine).
    ('a steady rise of 15 %, half a thread of other work joining', 'batch',
     log_lines(cpu=rise(0.15), runnable=[2.0 + 0.5 * t / 9 for t in range(10)]), 'CPU time per frame'),
    # A machine full all through: more runnable threads than cores.
    ('a full machine', 'batch', log_lines(cpu=rise(0.4), runnable=[(len(os.sched_getaffinity(0)) or 1) * 2 + 4] * 10), 'not judged'),
    # Other work on a third of the cores all through, the walk and the
    # runnable threads' trend unmoved: what it costs a frame is not known.
    ('other work on a third of the cores', 'window',
     log_lines(cpu=rise(0.15), runnable=[2 + (len(os.sched_getaffinity(0)) or 1) / 3] * 10, seconds=2.0), 'not judged'),
    ('a steady rise of 15 %, other work on a fifth of the cores', 'window',
     log_lines(cpu=rise(0.15), runnable=[2 + (len(os.sched_getaffinity(0)) or 1) / 5] * 10, seconds=2.0), 'CPU time per frame'),
    ('a steady rise of 15 %, the walk noisy but flat', 'batch',
     log_lines(cpu=rise(0.15), contention=noisy(flat(), NOISE)), 'CPU time per frame'),
    # A window's run of 2,000 frames: its own heap slack, and the same CPU
    # rule as in batch mode.
    ('a window, heap floor up 8 bytes a frame', 'window',
     log_lines(heap_floor=heap_rise(8, WINDOW_FRAMES), seconds=0.8, frames=WINDOW_FRAMES), 'engine heap floor'),
    ('a window, heap floor up 8 bytes a frame, long tenths', 'window',
     log_lines(heap_floor=heap_rise(8, WINDOW_FRAMES), seconds=5.0, frames=WINDOW_FRAMES), 'engine heap floor'),
    ('a window, heap floor within 5 kB each way', 'window',
     log_lines(heap_floor=[5 * 1024 * (t % 2) for t in range(10)], seconds=0.8, frames=WINDOW_FRAMES), None),
    ('a window, its first tenth 10 kB below the rest', 'window',
     log_lines(heap_floor=[0] + [10 * 1024] * 9, seconds=0.8, frames=WINDOW_FRAMES), None),
    ('a window, flat and noisy', 'window', log_lines(cpu=noisy(flat(), NOISE), seconds=2.0), None),
    ('a window, a steady rise of 15 %', 'window', log_lines(cpu=rise(0.15), seconds=2.0), 'CPU time per frame'),
    ('a window, a steady rise of 15 %, noisy', 'window', log_lines(cpu=noisy(rise(0.15), NOISE), seconds=2.0),
     'CPU time per frame'),
    # More work in every frame makes the frames slower too: tenths that
    # take longer do not explain the rise away.
    ('a window, a steady rise of 15 %, its tenths as much longer', 'window',
     log_lines(cpu=noisy(rise(0.15), NOISE), seconds=[2.0 * f for f in rise(0.15)]), 'CPU time per frame'),
]


def run(folder, mode, lines):
    log = os.path.join(folder, 'player.log')
    with open(log, 'w') as out:
        out.write('\n'.join(lines) + '\n')
    result = subprocess.run([sys.executable, FIGURES, 'Planted', mode, log],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
    return result.returncode, result.stdout


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        cases = CASES + [('nine of its tenths', 'batch', log_lines(tenths=9), 'ran 9 of its 10 tenths')]
        for name, mode, lines, grew in cases:
            status, output = run(folder, mode, lines)
            if grew is None:
                good = status == 0 and 'grew' not in output
            elif grew == 'not judged':
                good = status == 0 and 'grew' not in output and 'CPU time per frame not judged' in output
            else:
                good = status == 1 and grew in output
            print('%-4s %s: %s' % ('ok' if good else 'FAIL', name, output.strip().splitlines()[-1] if output else ''))
            failures += 0 if good else 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
