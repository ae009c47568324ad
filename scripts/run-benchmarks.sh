#!/usr/bin/env bash
# Runs every benchmark of the optimised tree, then sums up their lines.
# A benchmark prints two forms only:
#   bench <name>: <ratio> (±<spread>; ours <value> <unit>, <peer> <value> <unit>)
#       ours and the peer round by round: the median of the rounds' ratios
#       (above 1: ours is faster), half the range of their middle half
#   figure <name>: <value> <unit>
# and says on stderr what it could not measure ("bench <name>: FAILED (...)"
# or "bench <name>: skipped (...)"). Other output, such as the engine's log,
# goes to <tree>/bench-log.txt. The summary counts the comparisons, those
# at or above 1, the five lowest, and the failures; the script exits non-zero
# when a benchmark failed or printed a line of another form.
set -u
tree=${1:-build}
shopt -s nullglob
lines=$(mktemp)
trap 'rm -f "$lines"' EXIT
# Everything else a benchmark writes (the engine's log, stderr) goes here.
log="$tree/bench-log.txt"
: >"$log"

for bench in "$tree"/bin/norvo-bench-*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")" >>"$log"
  # Benchmark lines reach the terminal as they come and are kept for the summary.
  "$bench" 2>>"$log" | while IFS= read -r line; do
    case "$line" in
      "bench "* | "figure "*) echo "$line" | tee -a "$lines" ;;
      *) echo "$line" >>"$log" ;;
    esac
  done
  status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || echo "bench $(basename "$bench"): exit status $status" >>"$log"
done

"$(dirname "$0")/summarize-benchmarks.sh" "$lines" "$log"
status=$?
echo "the benchmarks' other output: $log"
exit "$status"
