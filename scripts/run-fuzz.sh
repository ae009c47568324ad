#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz tree for a bounded time and prints one
# summary line per target.
#   scripts/run-fuzz.sh <fuzz tree> [seconds per target] [targets at once]
# FUZZ_TARGETS (names, space-separated) limits the run to those targets.
# Each target starts from its build-time seeds and the committed corpus, and
# keeps what it finds in <tree>/Fuzz/found/<target>/. A crash, a run over
# 25 s or over 2.5 GB leaves its input in <tree>/Fuzz/faults/<target>/.
set -uo pipefail

tree=${1:?usage: run-fuzz.sh <fuzz tree> [seconds] [jobs]}
seconds=${2:-60}
jobs=${3:-2}
root=$(cd "$(dirname "$0")/.." && pwd)

run_target() {
  local exe=$1 target=${1##*/norvo-fuzz-}
  local found=$tree/Fuzz/found/$target faults=$tree/Fuzz/faults/$target log=$tree/Fuzz/logs/$target.log
  mkdir -p "$found" "$faults" "$(dirname "$log")"
  # libFuzzer stops at a corpus folder that does not exist: a target may have
  # no committed inputs yet.
  local inputs=("$found")
  for dir in "$tree/Fuzz/seeds/$target" "$root/Fuzz/corpus/$target"; do
    [ -d "$dir" ] && inputs+=("$dir")
  done
  "$exe" -max_total_time="$seconds" -rss_limit_mb=2560 -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$faults/" "${inputs[@]}" >"$log" 2>&1
  local status=$?
  local runs cov
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*')
  if [ $status -eq 0 ]; then
    echo "fuzz $target: ok, ${runs:-?} runs in ${seconds} s, coverage ${cov:-?}"
  else
    echo "fuzz $target: FAULT (exit $status), inputs in $faults, log $log"
  fi
  return $status
}
# Every sanitizer report is a fault, except the suppressed ones of libraries we use.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/Fuzz/ubsan-suppressions.txt"
# The embedded script runtime keeps its own allocations (see the file).
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt"
export -f run_target
export tree seconds root

targets=$(ls "$tree"/bin/norvo-fuzz-* 2>/dev/null | grep -v -e '-seeds$' -e '-replay-')
# FUZZ_TARGETS="mesh_read archive_blocks" runs only those.
if [ -n "${FUZZ_TARGETS:-}" ]; then
  wanted=""
  for name in $FUZZ_TARGETS; do
    wanted="$wanted $(printf '%s\n' $targets | grep -x -e ".*/norvo-fuzz-$name")"
  done
  targets=$wanted
fi
[ -n "$targets" ] || { echo "run-fuzz: no fuzz targets in $tree/bin"; exit 1; }
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {}
