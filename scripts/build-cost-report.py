#!/usr/bin/env python3
"""Where a build-cost run's time goes: its slowest CTest entries and its
costliest compile units, for scripts/build-cost.sh to print after its figures.

  build-cost-report.py tests <LastTest.log> [<CPU log>] [--top N]
  build-cost-report.py units <.ninja_log> [<build dir>] [--top N]

The CPU log is what scripts/run-native-suite.sh writes with NORVO_TEST_CPU_LOG
set; entries that run outside it show "-" for CPU. With the build dir, each
batch of units is followed by the files it compiles.
"""
import argparse
import os
import re
import sys

ENTRY_START = re.compile(r"^\d+/\d+ Test: (.+)$")
ENTRY_TIME = re.compile(r"^Test time = +([0-9.]+) sec$")
BATCH_MEMBER = re.compile(r'^#include "(.+)"$')


def entries_of(last_test_log):
    """(name, command, wall s) of each entry in the order CTest finished them."""
    entries, name, command, output_ended = [], None, None, False
    with open(last_test_log, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            started = ENTRY_START.match(line)
            if started:
                name, command, output_ended = started.group(1), None, False
                continue
            if name and command is None and line.startswith("Command: "):
                command = line[len("Command: "):]
                continue
            if line == "<end of output>":
                output_ended = True
                continue
            # An entry's own output may hold a line like CTest's.
            timed = ENTRY_TIME.match(line) if output_ended else None
            if name and timed:
                entries.append((name, command, float(timed.group(1))))
                name = None
    return entries


def cpu_by_command(cpu_log):
    cpu = {}
    if cpu_log and os.path.exists(cpu_log):
        with open(cpu_log, encoding="utf-8", errors="replace") as log:
            for line in log:
                seconds, _, command = line.rstrip("\n").partition("\t")
                cpu[command] = float(seconds)
    return cpu


def report_tests(last_test_log, cpu_log, top):
    cpu = cpu_by_command(cpu_log)
    entries = sorted(entries_of(last_test_log), key=lambda e: -e[2])[:top]
    print(f"slowest test entries (wall s, CPU s):")
    for name, command, wall in entries:
        used = cpu.get(command)
        shown = f"{used:.1f}" if used is not None else "-"
        print(f"  {wall:8.1f} {shown:>8}  {name}")


def units_of(ninja_log):
    """Compile seconds of each object file; a later record of an output replaces an earlier one."""
    seconds = {}
    with open(ninja_log, encoding="utf-8", errors="replace") as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) < 4 or not fields[3].endswith(".o"):
                continue
            seconds[fields[3]] = (int(fields[1]) - int(fields[0])) / 1000.0
    return seconds


def batch_members(build_dir, unit):
    """The files a compile batch includes, by base name, when its source is still there."""
    source = os.path.join(build_dir, unit[: -len(".o")])
    if not unit.endswith(".cxx.o") or not os.path.exists(source):
        return []
    with open(source, encoding="utf-8", errors="replace") as batch:
        return [os.path.basename(m.group(1)) for m in map(BATCH_MEMBER.match, batch) if m]


def report_units(ninja_log, build_dir, top):
    units = sorted(units_of(ninja_log).items(), key=lambda u: -u[1])[:top]
    print("costliest compile units (s):")
    for unit, seconds in units:
        shown = os.path.relpath(unit, build_dir) if build_dir and os.path.isabs(unit) else unit
        print(f"  {seconds:8.1f}  {shown}")
        members = batch_members(build_dir, shown) if build_dir else []
        if members:
            print(f"            {' '.join(members)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=("tests", "units"))
    parser.add_argument("log")
    parser.add_argument("extra", nargs="?")
    parser.add_argument("--top", type=int, default=20)
    args = parser.parse_args()
    if args.what == "tests":
        report_tests(args.log, args.extra, args.top)
    else:
        report_units(args.log, args.extra, args.top)
    return 0


if __name__ == "__main__":
    sys.exit(main())
