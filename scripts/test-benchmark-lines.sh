#!/usr/bin/env bash
# Checks the benchmark line convention: the summary's counts, order and exit
# status on small inputs, and that no benchmark source prints a "bench" or
# "figure" line except through Benchmarks/BenchLine.h.
set -u
root=$1
summarize="$root/scripts/summarize-benchmarks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# name | stdout lines | stderr lines | expected exit | expected text (grep -F, one per ';')
check() {
  local name=$1 out=$2 err=$3 want_status=$4 want_texts=$5
  printf '%b' "$out" >"$work/lines"
  printf '%b' "$err" >"$work/problems"
  local got status
  got=$("$summarize" "$work/lines" "$work/problems")
  status=$?
  [ "$status" -eq "$want_status" ] || fail "$name: exit status $status, expected $want_status"
  local IFS=';'
  for text in $want_texts; do
    grep -q -F -- "$text" <<<"$got" || fail "$name: no \"$text\" in:"$'\n'"$got"
  done
}

check counts \
  'bench a: 0.50 (±0.02; ours 2.00 ms, x 1.00 ms)\nbench b: 1.20 (±0.10; ours 10 MB/s, y 8.3 MB/s)\nbench c: 1.00 (±0.00; ours 1 ms, z 1 ms)\nfigure d: 3.1 ns/node\n' \
  'noise from a benchmark\n' 0 \
  'summary: 3 comparisons, 2 at or above 1; 1 figures; 0 failed; 0 skipped'
# The lowest come first, numerically (2.00 before 10.5).
printf 'bench big: 10.5 (±0.5; ours 1 ms, p 10.5 ms)\nbench two: 2.00 (±0.03; ours 1 ms, p 2 ms)\nbench mid: 0.50 (±0.01; ours 2 ms, p 1 ms)\nbench tiny: 0.0012 (±0.0001; ours 1000 ms, p 1.2 ms)\n' >"$work/lines"
: >"$work/problems"
order=$("$summarize" "$work/lines" "$work/problems" | grep '^  bench' | cut -d: -f1 | tr -d ' ' | tr '\n' ' ')
[ "$order" = "benchtiny benchmid benchtwo benchbig " ] || fail "lowest order: $order"
check failure 'bench a: 1.50 (±0.05; ours 1 ms, x 1.5 ms)\n' 'bench b: FAILED (the sides disagree)\n' 1 \
  '1 failed;bench b: FAILED (the sides disagree)'
check exit-status '' 'bench norvo-bench-x: exit status 3\n' 1 '1 failed'
check skipped 'bench a: 1.50 (±0.05; ours 1 ms, x 1.5 ms)\n' 'bench gl: skipped (no OpenGL context)\n' 0 \
  '1 skipped;bench gl: skipped (no OpenGL context)'
check old-slowdown-form 'bench scene-load: 151.9 (LoadScene 30.1 ms = 3.01 us per object, read 0.198 ms)\n' '' 1 \
  'lines of neither form'
# A single measure without its rounds' spread is not a comparison any more.
check no-spread 'bench json: 1.00 (ours 2.1 ms, rapidjson 2.1 ms)\n' '' 1 'lines of neither form'
check bare-rate 'bench mesh-decompress rate: 310.2 MB/s of 1 rebuilt bytes\n' '' 1 'lines of neither form'

# Benchmarks print through the shared helpers only.
stray=$(grep -n -E 'printf\(\s*"(bench|figure) ' "$root"/Benchmarks/*.cpp "$root"/Benchmarks/*.h | grep -v 'Benchmarks/BenchLine.h:')
[ -z "$stray" ] || fail "benchmark lines printed outside BenchLine.h:"$'\n'"$stray"

# How many rounds a comparison takes, and that both sides of a comparison
# run on the same threads: compiled here, since the test tree builds no
# benchmark.
cat >"$work/rounds.cpp" <<'CPP'
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/SameThreadPhases.h"
#include <cstdio>
#include <set>
#include <thread>
#include <vector>
int failures = 0;
void expect(bool ok, const char* what, long got)
{
    if (!ok)
    {
        std::printf("FAIL: %s (got %ld)\n", what, got);
        ++failures;
    }
}
// Rounds MeasureBenchRounds takes when the peer's values follow `peer` round by round, ours staying 1.
int RoundsFor(double (*peer)(int round))
{
    int round = 0;
    const BenchRounds rounds = MeasureBenchRounds(kMinBenchRounds, [] { return 1.0; }, [&] { return peer(round++); });
    return int(rounds.Count());
}
int main()
{
    struct Case
    {
        const char* what;
        double (*peer)(int);
        int least, most;
    } cases[] = {
        {"steady rounds stop at the least", [](int) { return 1.0 + 0.001; }, kMinBenchRounds, kMinBenchRounds},
        {"rounds swinging by 40 % take the most", [](int r) { return r % 2 ? 0.8 : 1.2; }, kMaxBenchRounds, kMaxBenchRounds},
        {"a ratio of 15 settles within 5 % of it", [](int r) { return r % 2 ? 14.8 : 15.2; }, kMinBenchRounds, kMinBenchRounds},
        {"wide first rounds, then steady ones: more than the least, fewer than the most",
         [](int r) { return r < 11 ? (r % 2 ? 0.9 : 1.1) : 1.0; }, kMinBenchRounds + 1, kMaxBenchRounds - 1},
    };
    for (const Case& c : cases)
    {
        const int taken = RoundsFor(c.peer);
        expect(taken >= c.least && taken <= c.most, c.what, taken);
    }
    // The higher-is-better sense reads a rate's ratio: 0.5 of a rate with 0.02 noise settles.
    int round = 0;
    const BenchRounds rates = MeasureBenchRounds(
        kMinBenchRounds, [] { return 1.0; }, [&] { return (round++ % 2) ? 1.98 : 2.02; }, BenchSense::kHigherIsBetter);
    expect(rates.Count() == size_t(kMinBenchRounds), "a steady rate's ratio of 0.5 stops at the least", long(rates.Count()));

    SameThreadPhases threads(3);
    std::vector<std::thread::id> first(3), second(3);
    threads.Run([&](int index) { first[index] = std::this_thread::get_id(); });
    const double ns = threads.Run([&](int index) {
        second[index] = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::milliseconds(index == 2 ? 20 : 1));
    });
    expect(first == second, "each index runs on the same thread every time", 0);
    expect(std::set<std::thread::id>(first.begin(), first.end()).size() == 3, "three threads", 0);
    expect(ns >= 20e6, "the time lasts until the last thread ends", long(ns));
    return failures == 0 ? 0 : 1;
}
CPP
if c++ -std=c++20 -O1 -pthread -I"$root" "$work/rounds.cpp" -o "$work/rounds" 2>"$work/rounds.log"; then
  "$work/rounds" || fail "bench rounds checks"
else
  fail "the bench rounds check did not compile:"$'\n'"$(cat "$work/rounds.log")"
fi

[ "$failed" -eq 0 ] && echo "benchmark line checks passed"
exit "$failed"
