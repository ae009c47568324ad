#!/usr/bin/env python3
"""Reads one soak run: the tenths the soak probe logged and the draws of the
profiler's binary log, prints the run's row and checks it.

  soak-figures.py <name> <batch|window> <player log> <profile data>

The tenths follow the sample's warm-up. Against the first, the last tenth's
resident memory may be at most 10 % higher; in batch mode its lowest engine
heap at most HEAP_SLACK bytes higher (memory a leak keeps raises the floor;
what a frame takes and gives back does not); in a window its draws per
frame at most 10 % more (batch mode draws nothing; the window's run is short
and the profiler that counts its draws holds memory of its own). CPU time
per frame: the last three tenths' mean, taken at the first three's machine
speed (each tenth's time of the probe's fixed piece of work scales it), at
most 10 % plus CPU_NOISE_MS (the scheduling noise of frames that short)
above the first three's, and beyond that at most by four times the run's
swing from one tenth to the next (the median step over its mean: other
work on a shared machine moves CPU time by tens of per cent; a leak of work
per frame grows it far more, and steadily). Exits 1 naming what grew.
"""
import re
import struct
import sys

GROWTH = 1.10
CPU_NOISE_MS = 0.05
HEAP_SLACK = 128 * 1024
TENTH = re.compile(r'Soak tenth (\d+) of \S+: (\d+) frames, resident (\d+) kB, cpu ([0-9.]+) ms per frame '
                   r'\(main thread ([0-9.]+), reference ([0-9.]+) ms\), heap (\d+) to (\d+) bytes')

# The binary log: per frame a mark, the stream version, the stream's byte
# length and the thread count, then the stream: its own mark and version,
# two reserved words, the start, duration and GPU time, then the memory
# statistics (15 byte totals, 14 counts, a class table of (index, count)
# pairs ended by -1, 16 memory manager counters), then the 47 draw words,
# whose second is the draw calls.
HEADER_WORDS = 4
START_TIME_WORD = 4
STREAM_WORDS_BEFORE_MEMORY = 7
MEMORY_FIXED_WORDS = 15 + 14
MEMORY_MANAGER_WORDS = 16
DRAW_CALLS_WORD = 1


def frame_draws(path):
    """(start time in microseconds, draw calls) of every logged frame."""
    try:
        data = open(path, 'rb').read()
    except OSError:
        return []
    draws = []
    at = 0
    while at + HEADER_WORDS * 4 <= len(data):
        _, _, length, _ = struct.unpack_from('<IIII', data, at)
        at += HEADER_WORDS * 4
        if length % 4 or at + length > len(data):
            break
        words = struct.unpack_from('<%di' % (length // 4), data, at)
        at += length
        i = STREAM_WORDS_BEFORE_MEMORY + MEMORY_FIXED_WORDS + 1
        while i < len(words) and words[i] != -1:
            i += 2
        i += 1 + MEMORY_MANAGER_WORDS
        if i + DRAW_CALLS_WORD >= len(words):
            break
        draws.append((words[START_TIME_WORD] & 0xFFFFFFFF, words[i + DRAW_CALLS_WORD]))
    return draws


def draws_by_tenth(frames):
    """The draws of each tenth's profiled frames, the last ten groups of
    frames that follow one another (a gap of more than ten times the
    shortest parts them; the profiler may log a frame or two of the
    warm-up)."""
    if len(frames) < 2:
        return []
    gaps = [(frames[i][0] - frames[i - 1][0]) & 0xFFFFFFFF for i in range(1, len(frames))]
    threshold = 10 * max(1, min(gaps))
    groups = [[frames[0][1]]]
    for gap, (_, draws) in zip(gaps, frames[1:]):
        if gap > threshold:
            groups.append([])
        groups[-1].append(draws)
    return groups[-10:] if len(groups) >= 10 else []


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    name, mode, log, profile = sys.argv[1:]
    tenths = {}
    for line in open(log, errors='replace'):
        match = TENTH.search(line)
        if match:
            values = match.groups()
            tenths[int(values[0])] = (int(values[1]), int(values[2]), float(values[3]), int(values[6]), int(values[7]),
                                      float(values[4]), float(values[5]))
    if sorted(tenths) != list(range(1, 11)):
        print('%-12s %-6s  ran %d of its 10 tenths' % (name, mode, len(tenths)))
        return 1
    frames = sum(tenth[0] for tenth in tenths.values())
    draws = frame_draws(profile)
    per_tenth = draws_by_tenth(draws)
    first, last = tenths[1], tenths[10]
    first_cpu = sum(tenths[t][2] for t in (1, 2, 3)) / 3
    reference = sum(tenths[t][6] for t in (1, 2, 3)) / 3
    last_cpu = sum(tenths[t][2] * reference / tenths[t][6] for t in (8, 9, 10)) / 3
    scaled = [tenths[t][2] * reference / tenths[t][6] for t in range(1, 11)]
    steps = sorted(abs(b - a) for a, b in zip(scaled, scaled[1:]))
    swing = steps[len(steps) // 2] / sorted(scaled)[len(scaled) // 2]
    draws_first = sum(per_tenth[0]) / len(per_tenth[0]) if per_tenth else float('nan')
    draws_last = sum(per_tenth[9]) / len(per_tenth[9]) if per_tenth else float('nan')
    print('%-12s %-6s %6d frames  resident %6.1f -> %6.1f MB  cpu %7.3f -> %7.3f ms/frame (three tenths %7.3f -> '
          '%7.3f, swing %3.0f %%)  heap floor %8.1f -> %8.1f kB  draws/frame %4.1f -> %4.1f'
          % (name, mode, frames, first[1] / 1024.0, last[1] / 1024.0, first[2], last[2], first_cpu, last_cpu,
             100 * swing, first[3] / 1024.0, last[3] / 1024.0, draws_first, draws_last))
    grew = []
    if last[1] > first[1] * GROWTH:
        grew.append('resident memory')
    if last_cpu > first_cpu * (GROWTH + 4 * swing) + CPU_NOISE_MS:
        grew.append('CPU time per frame')
    if mode == 'batch' and last[3] > first[3] + HEAP_SLACK:
        grew.append('engine heap floor')
    if mode == 'batch':
        pass
    elif not per_tenth:
        grew.append('draws (the profiler logged %d frames)' % len(draws))
    elif draws_last > draws_first * GROWTH:
        grew.append('draws per frame')
    if grew:
        print('%-12s %-6s  grew: %s' % (name, mode, ', '.join(grew)))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
