#!/usr/bin/env python3
"""Runs the soak run's figures on planted runs.

    test-soak-figures.py

Each case writes the tenths a sample's soak probe would log in batch mode,
runs soak-figures.py on them, and wants it to pass, or to fail naming what
grew. The noisy runs have tenths slowed by up to 60 % by other work, as on a
shared machine; the steady rises go up evenly from the first tenth to the
last. A fast run's tenth lasts 0.6 s, a run in the sanitizer tree's 3 s.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIGURES = os.path.join(HERE, 'soak-figures.py')
FRAMES = 20000
RESIDENT_KB = 250000
HEAP_BYTES = 10 * 1024 * 1024
CPU_MS = 2.0
REFERENCE_MS = 0.5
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


def log_lines(cpu=None, reference=None, resident=None, heap_floor=None, tenths=10, seconds=0.6):
    """The probe's tenth lines; each argument is the tenths' factors of the
    flat run's figure (heap_floor: bytes added)."""
    cpu = cpu or flat()
    reference = reference or flat()
    resident = resident or flat()
    heap_floor = heap_floor or [0] * 10
    lines = []
    for t in range(tenths):
        lines.append('Soak tenth %d of Planted: %d frames, resident %d kB, cpu %.4f ms per frame (main thread %.4f, '
                     'reference %.4f ms), heap %d to %d bytes, %.2f s'
                     % (t + 1, FRAMES // 10, RESIDENT_KB * resident[t], CPU_MS * cpu[t], CPU_MS * cpu[t] / 2,
                        REFERENCE_MS * reference[t], HEAP_BYTES + heap_floor[t], HEAP_BYTES + heap_floor[t] + 65536,
                        seconds))
    return lines


# (case, tenths, what the figures must say grew; None: they pass)
CASES = [
    ('flat', log_lines(), None),
    ('flat and noisy', log_lines(cpu=noisy(flat(), NOISE)), None),
    ('flat, noisy at both ends', log_lines(cpu=noisy(flat(), NOISE_AT_THE_ENDS)), None),
    ('a steady rise of 5 %, noisy', log_lines(cpu=noisy(rise(0.05), NOISE)), None),
    ('a steady rise of 15 %', log_lines(cpu=rise(0.15)), 'CPU time per frame'),
    ('a steady rise of 15 %, noisy', log_lines(cpu=noisy(rise(0.15), NOISE)), 'CPU time per frame'),
    ('a steady rise of 15 %, noisy at both ends', log_lines(cpu=noisy(rise(0.15), NOISE_AT_THE_ENDS)),
     'CPU time per frame'),
    ('a steady rise of 66 %, noisy', log_lines(cpu=noisy(rise(0.66), NOISE)), 'CPU time per frame'),
    # The machine ran at half speed for the last tenths: the fixed piece of
    # work took twice as long as well.
    ('the machine slowed, not the game', log_lines(cpu=[1] * 6 + [2] * 4, reference=[1] * 6 + [2] * 4), None),
    ('heap floor up 100 kB', log_lines(heap_floor=[0] * 9 + [100 * 1024]), None),
    ('heap floor up 27 bytes a frame',
     log_lines(heap_floor=[27 * FRAMES * t // 10 for t in range(1, 11)]), 'engine heap floor'),
    ('heap floor up 27 bytes a frame, long tenths',
     log_lines(heap_floor=[27 * FRAMES * t // 10 for t in range(1, 11)], seconds=3.0), 'engine heap floor'),
    # A streamed clip's 512 kB ring, held for each two-second stream: some
    # short tenths lie wholly within one.
    ('a block held for seconds at a time', log_lines(heap_floor=[RING * held for held in (0, 1, 0, 0, 1, 1, 0, 1, 1, 1)]),
     None),
    ('resident memory up 15 %', log_lines(resident=rise(0.15)), 'resident memory'),
]


def run(folder, lines):
    log = os.path.join(folder, 'player.log')
    with open(log, 'w') as out:
        out.write('\n'.join(lines) + '\n')
    result = subprocess.run([sys.executable, FIGURES, 'Planted', 'batch', log, os.path.join(folder, 'none.data')],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
    return result.returncode, result.stdout


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        cases = CASES + [('nine of its tenths', log_lines(tenths=9), 'ran 9 of its 10 tenths')]
        for name, lines, grew in cases:
            status, output = run(folder, lines)
            if grew is None:
                good = status == 0 and 'grew' not in output
            else:
                good = status == 1 and grew in output
            print('%-4s %s: %s' % ('ok' if good else 'FAIL', name, output.strip().splitlines()[-1] if output else ''))
            failures += 0 if good else 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
