#!/usr/bin/env bash
# The test run on a busy machine: as many busy loops as the machine has
# cores, beside `make test` (or the CTest arguments given, in the test tree
# `make test` builds), then the loops end. An entry that fails here fails
# on a user's busy desktop or a shared CI machine: it is mended, never
# retried or loosened.
#   scripts/stress-test.sh [ctest argument...]
#   STRESS_LOOPS=<n> sets the number of loops.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
loops=${STRESS_LOOPS:-$(nproc)}
pids=()
stop_loops() {
  [ "${#pids[@]}" -eq 0 ] || kill "${pids[@]}" 2>/dev/null
  wait "${pids[@]}" 2>/dev/null
}
trap stop_loops EXIT
trap 'exit 130' INT TERM
for _ in $(seq 1 "$loops"); do
  sh -c 'while :; do :; done' &
  pids+=($!)
done
echo "stress: $loops busy loops beside the tests"
if [ "$#" -eq 0 ]; then
  make -C "$root" test
else
  make -C "$root" build-test && (cd "$root/build-test" && ctest --output-on-failure "$@")
fi
status=$?
echo "stress: the tests ended with $status beside $loops busy loops"
exit "$status"
