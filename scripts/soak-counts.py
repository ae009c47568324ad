#!/usr/bin/env python3
"""Reads one counted soak run: the player without the sanitizer played the
same game under valgrind's instruction counter (callgrind), which counted
only the frames' own work (the player's frame on the main thread and the
jobs the workers ran) and wrote a part at each full collection the soak
probe marks a tenth with. Prints the run's row and checks it.

  soak-counts.py <name> <batch|window> <player log> <counter's output file>

Valgrind runs one thread at a time and counts what the program executes, so
how busy the machine is moves none of these figures; the probe gives each
frame the same step of the game's clock, so each frame has the same work.
For each tenth, per frame: the instructions of the player's own code (the
GL driver's, which the frame calls, left out, as are the workers' looking
for jobs, the main thread's while it waits for a group, and the full collection the probe ends each tenth with), and the calls that count the frame's work: the engine's
allocations (but for those the GL driver makes through the engine's own
operator new: the software renderer allocates as its threads' timing
falls, a few more in one tenth than in the next on a busy machine), the
script runtime's calls into scripts, the jobs scheduled,
the draws asked of the device and the messages sent to objects. Each
figure's floor, the lowest tenth of the run's second half, may be above the
lowest of its first half (but for the first tenth, which runs code for the
first time and follows the counter's start: more or fewer instructions)
by at most its share: INSTRUCTION_GROWTH for instructions (a window's
WINDOW_INSTRUCTION_GROWTH), COUNT_GROWTH plus COUNT_SLACK for the counts. A game's events that come every so many
frames (a swap every 100, a clip every 30) only add to the tenths they fall
in and move no floor, while work that grows frame by frame raises the second
half's. The tenths of a run hold the same events on every run, as
the probe starts counting at a multiple of their periods. The sanitizer
tree's longer run judges the memory (soak-figures.py). Exits 1 naming what
grew, and prints its tenths.
"""
import collections
import glob
import os
import re
import sys

INSTRUCTION_GROWTH = 1.03
# A window counts 100 frames, not 3,000: a list walked each frame that grows
# by one raised the soak scene's window floor by half a per cent there. The
# tenth end's collection left out (it was a quarter of the cube's 10-frame
# tenth, and its cost moved by 3 % from one tenth to another), the floors of
# unplanted windows moved by at most 0.17 %, beside busy loops or not, and
# the walked list raised every window but the playground's by 0.48 % or more.
WINDOW_INSTRUCTION_GROWTH = 1.003
COUNT_GROWTH = 1.002
COUNT_SLACK = 0.05
# The GL driver and its libraries: what the frame asks of them is not the
# player's code, and it is most of a software-rendered frame.
DRIVER = re.compile(r'(/dri/|/libGL|/libEGL|/libglapi|/libgallium|/libLLVM)')
FRAME = 'PlayerLoop(bool, bool, IHookEvent*)'
# Where a thread takes a job: a worker, or the main thread waiting for a
# group it helps with; what it spends there besides running one is looking
# for one, which other threads' timing moves (the soak scene's main thread
# spun from 2,000 to 4,400 instructions a frame there, tenth by tenth).
WORKER_TAKES = re.compile(r'^JobQueue::(ExecuteJobFrom(Queue|HighPriorityStack|MainQueue)\(\)|HelpWhileUnfinished\()')
# A main-queue job the waiting main thread takes is counted where it takes it.
JOB_RUN = re.compile(r'^JobQueue::(Exec\(|ExecuteJobFromMainQueue\(\)$)')
COUNTS = [
    ('allocations', re.compile(r'^MemoryManager::(Allocate|Reallocate)\(unsigned long, unsigned long, MemLabelId const&')),
    ('script calls', re.compile(r'^mono_runtime_invoke$')),
    ('jobs', re.compile(r'^JobQueue::ScheduleGroup\(')),
    ('draws', re.compile(r'^GfxDeviceClient::DrawBuffers\(')),
    ('messages', re.compile(r'^Norvo::(GameObject|Component)::SendMessageAny\(')),
]
# The engine's operator new, which the C++ code of every library in the
# process calls: what the driver allocates through it is the driver's work.
ENGINE_NEW = re.compile(r'^operator new(\[\])?\(unsigned long')
# Without the client device, the draws go to the device itself.
DEVICE_DRAWS = re.compile(r'^GfxDevice(GLES|GL)::DrawBuffers\(')
# The full collection that ends each tenth: the probe's work, not the
# frames', and its cost follows what the script heap holds then.
COLLECTION = 'mono_gc_collect'
TENTH = re.compile(r'Soak tenth (\d+) of \S+: (\d+) frames')
NAME = re.compile(r'^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$')


class Part:
    """One part of the counter's output: its instructions, those of the
    player's own code, and the calls each function had."""

    def __init__(self, path):
        self.total = 0
        self.driver = 0
        self.looking = 0
        self.collecting = 0
        self.allocations_through_new = 0
        self.calls_of_new = 0
        self.calls = collections.Counter()
        names = {'ob': {}, 'fn': {}}
        ob = fn = cob = cfn = None
        arc = None
        for line in open(path, errors='replace'):
            line = line.rstrip('\n')
            if arc is not None:
                # The cost line after a call: its inclusive cost.
                words = line.split()
                cost = int(words[1]) if len(words) > 1 else 0
                callee_ob, callee = arc
                arc = None
                if DRIVER.search(callee_ob or '') and not DRIVER.search(ob or ''):
                    self.driver += cost
                if fn and WORKER_TAKES.match(fn) and not JOB_RUN.match(callee or ''):
                    self.looking += cost
                if callee == COLLECTION and fn != COLLECTION:
                    self.collecting += cost
                continue
            match = NAME.match(line)
            if match:
                kind, number, name = match.groups()
                table = names['ob' if kind.endswith('ob') else 'fn']
                if name is not None:
                    table[number] = name
                name = table.get(number)
                if kind == 'ob':
                    ob, cob = name, None
                elif kind == 'fn':
                    fn, cob = name, None
                elif kind == 'cob':
                    cob = name
                else:
                    cfn = name
                continue
            if line.startswith('calls='):
                calls = int(line[6:].split()[0])
                self.calls[cfn] += calls
                # The counter shows no call from the driver's code into
                # the operator, only the operator's own calls on to the
                # allocator: its allocations count as the calls it had
                # from the rest of the process.
                if fn and ENGINE_NEW.match(fn) and cfn and COUNTS[0][1].match(cfn):
                    self.allocations_through_new += calls
                elif cfn and ENGINE_NEW.match(cfn) and not DRIVER.search(ob or ''):
                    self.calls_of_new += calls
                arc = (cob if cob is not None else ob, cfn)
                cob = None
                continue
            if line.startswith('summary:') or line.startswith('totals:'):
                self.total = max(self.total, int(line.split()[1]))
                continue
            if line[:1].isdigit() or line[:1] in ('+', '-', '*'):
                # A cost line of the function itself.
                if fn and WORKER_TAKES.match(fn):
                    words = line.split()
                    self.looking += int(words[1]) if len(words) > 1 else 0

    def frames(self):
        return self.calls.get(FRAME, 0)

    def own(self):
        return self.total - self.driver - self.looking - self.collecting

    def count(self, pattern):
        return sum(calls for name, calls in self.calls.items() if name and pattern.match(name))


def floors(values):
    """The lowest tenth of the first half of the run, but for its first
    tenth, and of the second half."""
    half = len(values) // 2
    return min(values[1:half]), min(values[half:])


def tenth_parts(base, frames):
    """The parts of the counted tenths: the last ten in a row whose frames
    are the tenths' frames as the log gives them."""
    numbered = []
    for path in glob.glob(base + '.*'):
        suffix = path[len(base) + 1:]
        if suffix.isdigit():
            numbered.append((int(suffix), path))
    parts = [Part(path) for _, path in sorted(numbered)]
    for end in range(len(parts), 9, -1):
        window = parts[end - 10:end]
        if [part.frames() for part in window] == frames:
            return window
    return []


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    name, mode, log, base = sys.argv[1:]
    tenths = {}
    for line in open(log, errors='replace'):
        match = TENTH.search(line)
        if match:
            tenths[int(match.group(1))] = int(match.group(2))
    if sorted(tenths) != list(range(1, 11)):
        print('%-12s %-6s  counted: ran %d of its 10 tenths' % (name, mode, len(tenths)))
        return 1
    frames = [tenths[t] for t in range(1, 11)]
    parts = tenth_parts(base, frames)
    if not parts:
        print('%-12s %-6s  counted: the counter wrote no ten parts of %s frames' % (name, mode, frames))
        return 1
    growth = WINDOW_INSTRUCTION_GROWTH if mode == 'window' else INSTRUCTION_GROWTH
    figures = [('instructions', [part.own() / part.frames() for part in parts], growth, 0.0)]
    device_draws = not any(part.count(COUNTS[3][1]) for part in parts)
    for label, pattern in COUNTS:
        if label == 'draws' and device_draws:
            pattern = DEVICE_DRAWS
        values = [part.count(pattern) / part.frames() for part in parts]
        if label == 'allocations':
            values = [value + (part.calls_of_new - part.allocations_through_new) / part.frames()
                      for value, part in zip(values, parts)]
        figures.append((label, values, COUNT_GROWTH, COUNT_SLACK))
    grew = []
    shown = []
    for label, values, growth, slack in figures:
        start, end = floors(values)
        if label == 'instructions':
            shown.append('instructions %.3f -> %.3f M/frame (%+.2f %%, allowed %+.1f %%)' %
                         (start / 1e6, end / 1e6, 100 * (end / start - 1), 100 * (growth - 1)))
        else:
            shown.append('%s %.2f -> %.2f' % (label, start, end))
        if end > start * growth + slack:
            grew.append(label + ' per frame')
    print('%-12s %-6s %6d frames counted  %s' % (name, mode, sum(frames), '  '.join(shown)))
    if grew:
        print('%-12s %-6s  grew: %s' % (name, mode, ', '.join(grew)))
        print('    tenth  frames  ' + '  '.join('%12s' % label for label, _, _, _ in figures))
        for t in range(10):
            print('    %5d  %6d  ' % (t + 1, frames[t]) + '  '.join('%12.2f' % values[t] for _, values, _, _ in figures))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
