#!/usr/bin/env bash
# What the test tree costs to build and run, as CI sees it: the committed
# tree cloned fresh into a temporary folder and built cold with an empty
# temporary compiler cache, the optimised player that `make build-test`
# builds beside the test tree first, its share reported apart (the cold
# figure holds both); then a second fresh clone in another folder built
# on that warm cache, and its tests run on two jobs, as on CI. One line per
# figure, the 20 slowest entries of the test run (wall and CPU time) and the
# 20 costliest units of the cold build (scripts/build-cost-report.py), then
# the verdict against the budget:
#   build-cost <name>: <value> <unit>
#   build-cost budget: ok | over (<figures over their limit>)
#   scripts/build-cost.sh [jobs]        (build jobs; default 2, as on CI)
# The verdict fails the script (exit 1) when a figure is over its limit.
set -euo pipefail
jobs=${1:-2}
# The budget: what CI's two cores must fit in its 90 minutes, with room.
max_cold_cpu=3600   # s of CPU for the cold test tree
max_tree_mb=3072    # MB of the built test tree
min_hits=95         # % of compiles a second clone takes from the cache
max_test_wall=600   # s for the tests on two jobs

# verdict <cold-cpu s> <tree MB> <hit %> <test-wall s>: the budget line; status 1 when over.
verdict() {
  local over=() joined
  awk -v v="$1" -v m="$max_cold_cpu" 'BEGIN { exit !(v > m) }' && over+=("cold-cpu $1 > $max_cold_cpu s")
  awk -v v="$2" -v m="$max_tree_mb" 'BEGIN { exit !(v > m) }' && over+=("test-tree-size $2 > $max_tree_mb MB")
  awk -v v="$3" -v m="$min_hits" 'BEGIN { exit !(v < m) }' && over+=("cache-hits $3 < $min_hits %")
  awk -v v="$4" -v m="$max_test_wall" 'BEGIN { exit !(v > m) }' && over+=("test-wall $4 > $max_test_wall s")
  if [ ${#over[@]} -eq 0 ]; then
    echo "build-cost budget: ok"
    return 0
  fi
  joined=$(printf '%s; ' "${over[@]}")
  echo "build-cost budget: over (${joined%; })"
  return 1
}
# --verdict <cold-cpu> <tree MB> <hit %> <test-wall>: only the budget line, for figures measured before.
if [ "${1:-}" = --verdict ]; then
  shift
  [ $# -eq 4 ] || { echo "build-cost: --verdict takes four figures" >&2; exit 2; }
  verdict "$@"
  exit $?
fi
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
    # The clones go with the script; the log stays where its lines say.
    local kept="${TMPDIR:-/tmp}/build-cost-$(basename "$log")"
    cp "$log" "$kept"
    echo "build-cost: '$*' failed; its log is kept in $kept; the entries that failed and its last lines:" >&2
    grep -A 20 '^The following tests FAILED' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' >&2 || true
    tail -n 30 "$log" >&2
    exit 1
  fi
}
report() { printf 'build-cost %s: %s %s\n' "$1" "$2" "$3"; }
stat_of() { ccache --print-stats | awk -v k="$1" '$1 == k { print $2 }'; }

# Both clones take the commit checked out now, whatever lands meanwhile.
rev=$(git -C "$root" rev-parse HEAD)
git clone -q "$root" "$work/cold"
git -C "$work/cold" checkout -q --detach "$rev"
timed "$work/cold-player.log" make -C "$work/cold" player JOBS="$jobs"
read -r player_wall player_user player_sys <"$work/time"
timed "$work/cold.log" make -C "$work/cold" build-test JOBS="$jobs"
read -r wall user sys <"$work/time"
report cold-wall "$(awk -v a="$player_wall" -v b="$wall" 'BEGIN { printf "%.1f", a + b }')" s
player_cpu=$(awk -v u="$player_user" -v s="$player_sys" 'BEGIN { printf "%.0f", u + s }')
cold_cpu=$(awk -v u="$user" -v s="$sys" -v p="$player_cpu" 'BEGIN { printf "%.0f", u + s + p }')
report cold-cpu "$cold_cpu" s
report cold-cpu-optimised-player "$player_cpu" s

git clone -q "$root" "$work/warm"
git -C "$work/warm" checkout -q --detach "$rev"
ccache -z >/dev/null
timed "$work/warm.log" make -C "$work/warm" build-test JOBS="$jobs"
read -r wall _ _ <"$work/time"
report warm-wall "$wall" s
hits=$(( $(stat_of direct_cache_hit) + $(stat_of preprocessed_cache_hit) ))
misses=$(stat_of cache_miss)
hit_rate=$(awk -v h="$hits" -v m="$misses" 'BEGIN { printf "%.1f", 100 * h / (h + m) }')
report cache-hits "$hit_rate" "% ($hits hits, $misses misses)"
tree_mb=$(du -sm "$work/warm/build-test" | cut -f1)
report test-tree-size "$tree_mb" MB

NORVO_TEST_CPU_LOG="$work/test-cpu.log" timed "$work/test.log" make -C "$work/warm" test JOBS=2
read -r test_wall _ _ <"$work/time"
report test-wall "$test_wall" s

# Where the time goes; a list that cannot be made leaves the figures as they are.
lists="$(dirname "$0")/build-cost-report.py"
"$lists" tests "$work/warm/build-test/Testing/Temporary/LastTest.log" "$work/test-cpu.log" ||
  echo "build-cost: no list of the slowest entries" >&2
"$lists" units "$work/cold/build-test/.ninja_log" "$work/cold/build-test" ||
  echo "build-cost: no list of the costliest units" >&2

verdict "$cold_cpu" "$tree_mb" "$hit_rate" "$test_wall"
