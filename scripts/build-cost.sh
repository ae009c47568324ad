#!/usr/bin/env bash
# What the test tree costs to build and run, as CI sees it: the committed
# tree cloned fresh into a temporary folder and built cold with an empty
# temporary compiler cache; then a second fresh clone in another folder built
# on that warm cache, and its tests run. One line per figure:
#   build-cost <name>: <value> <unit>
#   scripts/build-cost.sh [jobs]        (default 2, as on CI)
set -euo pipefail
jobs=${1:-2}
case "$jobs" in '' | *[!0-9]*) echo "build-cost: jobs must be a number, not '$jobs'" >&2; exit 2 ;; esac
root=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
work=$(mktemp -d "${TMPDIR:-/tmp}/norvo-build-cost.XXXXXX")
trap 'rm -rf "$work"' EXIT

export CCACHE_DIR="$work/cache" CCACHE_MAXSIZE=20G
unset CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS

# timed <log> <command...>: runs it, leaving "<wall> <user> <sys>" seconds in $work/time.
timed() {
  local log=$1
  shift
  local TIMEFORMAT='%R %U %S' status=0
  { time "$@" >"$log" 2>&1 || status=$?; } 2>"$work/time"
  if [ "$status" -ne 0 ]; then
    echo "build-cost: '$*' failed; the last lines of $log:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
}
report() { printf 'build-cost %s: %s %s\n' "$1" "$2" "$3"; }
stat_of() { ccache --print-stats | awk -v k="$1" '$1 == k { print $2 }'; }

git clone -q "$root" "$work/cold"
timed "$work/cold.log" make -C "$work/cold" build-test JOBS="$jobs"
read -r wall user sys <"$work/time"
report cold-wall "$wall" s
report cold-cpu "$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }')" s

git clone -q "$root" "$work/warm"
ccache -z >/dev/null
timed "$work/warm.log" make -C "$work/warm" build-test JOBS="$jobs"
read -r wall _ _ <"$work/time"
report warm-wall "$wall" s
hits=$(( $(stat_of direct_cache_hit) + $(stat_of preprocessed_cache_hit) ))
misses=$(stat_of cache_miss)
report cache-hits "$(awk -v h="$hits" -v m="$misses" 'BEGIN { printf "%.1f", 100 * h / (h + m) }')" "% ($hits hits, $misses misses)"
report test-tree-size "$(du -sm "$work/warm/build-test" | cut -f1)" MB

timed "$work/test.log" make -C "$work/warm" test JOBS="$jobs"
read -r wall _ _ <"$work/time"
report test-wall "$wall" s
