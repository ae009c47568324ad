#!/usr/bin/env python3
"""Reads one soak run of the sanitizer tree's player: the tenths the soak
probe logged. Prints the run's row and checks it.

  soak-figures.py <name> <batch|window> <player log>

The tenths follow the sample's warm-up; the probe gives every frame the same
step of the game's clock, so each frame has the same work on any machine.
Against the first, the last tenth's resident memory (read after a full
collection of the script heap) may be at most 10 % higher. The engine
heap's floor may rise by at most HEAP_SLACK bytes over the run, batch mode
or window (memory a leak keeps raises the floor; what a frame takes and
gives back does not): the floor is the lowest heap of as many tenths in a
row as last HEAP_WINDOW_SECONDS, at most half the run, taken at each run of
tenths from the first to the last, and its rise over the run is the median
of the slopes between every two of them, times the nine tenths from the
first to the last. A game holds some memory for seconds at a time (the soak
scene's streamed clip holds its 512 kB ring for each two-second stream),
which a tenth of a fast run may lie wholly within; a leak of 8 bytes a frame
rises 144 kB over a batch run of 20,000 frames, in short tenths or long, and
16 kB over a window's 2,000 (the window's slack is the smaller: no
profiler runs there, whose buffers moved the floor, and its floor stays
within a few kB). What a
frame does is judged where no other work can move it, in the counted run
(soak-counts.py); the CPU time per frame is judged here as an extra, where
the machine holds still, by the same rule in batch mode and in a window:
each tenth's time taken at the first three tenths' machine speed (each
tenth's time of the probe's fixed piece of work scales it), the run's trend
is the median of the slopes between every two tenths, which a few tenths
slowed by other work on a shared machine do not move, and the trend over the
run may add at most 10 % plus CPU_NOISE_MS (the scheduling noise of frames
that short) to its start, and beyond that twice the trend's own uncertainty
(from how far the tenths lie from it), but never CPU_SCATTER_CAP more, so a
steady rise of 15 % always fails. The rule holds while the machine's other
work stays as it was: each tenth also logs the CPU time of a walk through
memory, which other work on the same caches and cores raises (a busy loop
per core raised the soak scene's CPU time per frame by a third, and the
walk's by five times), and the machine's runnable threads; when the walk's
trend rises more than 10 % over the run, or the runnable threads' trend
moves by more than 0.3 a core or more than one thread (on a full machine,
other work that starts or ends raised or cut a frame's CPU time by a fifth
with the walk unmoved; on 15 cores, a thread and a half more beside the
cube's frames of 60 microseconds, the walk eight times its quiet time all
through, raised them by half), the row says the CPU time was not judged and
why; so it does when a tenth's runnable threads beyond the player's own two
busiest kept more than a quarter of the cores busy: other work on the same
caches and memory costs a frame what no reference tracks (a full machine
raised the playground's CPU time per frame by two fifths with neither the
walk nor the runnable threads' trend moving, and other work on half the
cores raised the soak scene's through the client's render thread by 8 % in
20 s, the walk and the runnable threads' trend within their bounds). Exits 1
naming what grew, and prints its tenths.
"""
import os
import re
import sys

GROWTH = 1.10
CPU_NOISE_MS = 0.02
CPU_SCATTER_CAP = 0.03
HEAP_SLACK = {'batch': 128 * 1024, 'window': 8 * 1024}
HEAP_WINDOW_SECONDS = 4.0
CONTENTION_RISE = 1.10
RUNNABLE_CHANGE_PER_CORE = 0.3
RUNNABLE_CHANGE_MOST = 1.0
OWN_BUSY_THREADS = 2
OTHER_WORK_SHARE = 0.25
# The processors the run may use, as `nproc` counts them for the check's
# lanes: under an affinity of two processors on a larger machine the rules
# are a two-processor machine's (the machine's 15 let a window's frames
# beside the counted lane on the same two read as growth).
PROCESSORS = len(os.sched_getaffinity(0)) or 1
TENTH = re.compile(r'Soak tenth (\d+) of \S+: (\d+) frames, resident (\d+) kB, cpu ([0-9.]+) ms per frame '
                   r'\(main thread ([0-9.]+), reference ([0-9.]+) ms, contention ([0-9.]+) ms, runnable ([0-9.]+)\), '
                   r'heap (\d+) to (\d+) bytes, ([0-9.]+) s')

def scaled_cpu(tenths):
    """Each tenth's CPU time per frame at the first three tenths' machine speed."""
    reference = sum(tenths[t][6] for t in (1, 2, 3)) / 3
    return [tenths[t][2] * reference / tenths[t][6] for t in range(1, 11)]


def heap_floors(tenths):
    """The engine heap's floor at the first and at the last tenth: the lowest
    heap of each run of as many tenths in a row as last HEAP_WINDOW_SECONDS
    (at least one, at most five), and the median slope between every two of
    those floors, drawn over the nine tenths from the first to the last."""
    count = 1
    while count < 5 and (sum(tenths[t][7] for t in range(1, count + 1)) < HEAP_WINDOW_SECONDS or
                         sum(tenths[t][7] for t in range(11 - count, 11)) < HEAP_WINDOW_SECONDS):
        count += 1
    floors = [min(tenths[t][3] for t in range(first, first + count)) for first in range(1, 12 - count)]
    if len(floors) == 1:
        return floors[0], floors[0]
    slope = median([(floors[j] - floors[i]) / (j - i) for i in range(len(floors)) for j in range(i + 1, len(floors))])
    start = median([floor - slope * i for i, floor in enumerate(floors)])
    return start, start + slope * 9


def cpu_trend(values):
    """The trend line's values at the first and the last tenth: its slope is
    the median of the slopes between every two tenths, its level the median
    of what each tenth puts at the first, so tenths slowed by other work move
    neither unless most are."""
    slopes = [(values[j] - values[i]) / (j - i) for i in range(len(values)) for j in range(i + 1, len(values))]
    slope = median(slopes)
    start = median([value - slope * i for i, value in enumerate(values)])
    return start, start + slope * (len(values) - 1)


def cpu_trend_uncertainty(values, start, end):
    """The standard error of the trend's rise over the run, as a share of its
    start, from the tenths' median distance to the trend line."""
    count = len(values)
    slope = (end - start) / (count - 1)
    scatter = 1.4826 * median([abs(value - start - slope * i) for i, value in enumerate(values)])
    spread = sum((i - (count - 1) / 2) ** 2 for i in range(count)) ** 0.5
    return scatter * (count - 1) / spread / start if start > 0 else 0.0


def print_tenths(tenths, scaled):
    """The figures a failed run was judged on, so that its row keeps them."""
    print('    tenth  frames  resident kB  cpu ms  scaled  main ms  reference ms  walk ms  runnable  heap floor B  seconds')
    for t in range(1, 11):
        frames, resident, cpu, heap_low, _, main_thread, reference, seconds, walk, runnable = tenths[t]
        print('    %5d  %6d  %11d  %6.3f  %6.3f  %7.3f  %12.4f  %7.3f  %8.1f  %12d  %7.2f'
              % (t, frames, resident, cpu, scaled[t - 1], main_thread, reference, walk, runnable, heap_low, seconds))


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    name, mode, log = sys.argv[1:]
    tenths = {}
    for line in open(log, errors='replace'):
        match = TENTH.search(line)
        if match:
            values = match.groups()
            tenths[int(values[0])] = (int(values[1]), int(values[2]), float(values[3]), int(values[8]), int(values[9]),
                                      float(values[4]), float(values[5]), float(values[10]), float(values[6]),
                                      float(values[7]))
    if sorted(tenths) != list(range(1, 11)):
        print('%-12s %-6s  ran %d of its 10 tenths' % (name, mode, len(tenths)))
        return 1
    frames = sum(tenth[0] for tenth in tenths.values())
    first, last = tenths[1], tenths[10]
    scaled = scaled_cpu(tenths)
    cpu_start, cpu_end = cpu_trend(scaled)
    cpu_allowed = GROWTH + min(2 * cpu_trend_uncertainty(scaled, cpu_start, cpu_end), CPU_SCATTER_CAP)
    contention_start, contention_end = cpu_trend([tenths[t][8] for t in range(1, 11)])
    contention_rise = contention_end / contention_start if contention_start > 0 else 1.0
    runnable_start, runnable_end = cpu_trend([tenths[t][9] for t in range(1, 11)])
    runnable_change = abs(runnable_end - runnable_start)
    runnable_most = max(tenths[t][9] for t in range(1, 11))
    heap_start, heap_end = heap_floors(tenths)
    print('%-12s %-6s %6d frames  resident %6.1f -> %6.1f MB  cpu %7.3f -> %7.3f ms/frame (trend %7.3f -> %7.3f, '
          'allowed %+3.0f %%)  heap floor %8.1f -> %8.1f kB (allowed %+.0f kB)'
          % (name, mode, frames, first[1] / 1024.0, last[1] / 1024.0, first[2], last[2], cpu_start, cpu_end,
             100 * (cpu_allowed - 1), heap_start / 1024.0, heap_end / 1024.0, HEAP_SLACK[mode] / 1024.0))
    grew = []
    if last[1] > first[1] * GROWTH:
        grew.append('resident memory')
    if contention_rise > CONTENTION_RISE:
        print('%-12s %-6s  CPU time per frame not judged: other work on the machine slowed a walk through memory by '
              '%+.0f %% over the run' % (name, mode, 100 * (contention_rise - 1)))
    elif runnable_most > PROCESSORS * OTHER_WORK_SHARE + OWN_BUSY_THREADS:
        print('%-12s %-6s  CPU time per frame not judged: the machine ran %.0f threads at once on %d cores'
              % (name, mode, runnable_most, PROCESSORS))
    elif runnable_change > min(RUNNABLE_CHANGE_PER_CORE * PROCESSORS, RUNNABLE_CHANGE_MOST):
        print('%-12s %-6s  CPU time per frame not judged: the machine\'s runnable threads went from %.0f to %.0f over '
              'the run' % (name, mode, runnable_start, runnable_end))
    elif cpu_end > cpu_start * cpu_allowed + CPU_NOISE_MS:
        grew.append('CPU time per frame')
    if heap_end > heap_start + HEAP_SLACK[mode]:
        grew.append('engine heap floor')
    if grew:
        print('%-12s %-6s  grew: %s' % (name, mode, ', '.join(grew)))
        print_tenths(tenths, scaled)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
