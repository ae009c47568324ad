#!/usr/bin/env bash
# The budget line of scripts/build-cost.sh: each figure at its limit passes,
# one past it is named, and the verdict's status follows.
#   test-build-cost-verdict.sh <source root>
set -u
script="$1/scripts/build-cost.sh"
failed=0
# cold-cpu tree-MB hit-% test-wall | status | expected line
while IFS='|' read -r figures status expected; do
  # shellcheck disable=SC2086
  line=$("$script" --verdict $figures)
  got=$?
  if [ "$line" != "$expected" ] || [ "$got" -ne "$status" ]; then
    echo "for '$figures': got '$line' (status $got), expected '$expected' (status $status)"
    failed=1
  fi
done <<'CASES'
3600 3072 95 600|0|build-cost budget: ok
1200 900 100 100|0|build-cost budget: ok
3601 3072 95 600|1|build-cost budget: over (cold-cpu 3601 > 3600 s)
6229 5166 98.1 257.640|1|build-cost budget: over (cold-cpu 6229 > 3600 s; test-tree-size 5166 > 3072 MB)
3000 2000 94.9 600.5|1|build-cost budget: over (cache-hits 94.9 < 95 %; test-wall 600.5 > 600 s)
CASES
"$script" --verdict 1 2 3 >/dev/null 2>&1
[ $? -eq 2 ] || { echo "--verdict with three figures must fail with status 2"; failed=1; }
exit $failed
