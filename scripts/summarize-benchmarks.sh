#!/usr/bin/env bash
# Sums up the benchmark lines in $1 (stdout of every benchmark) and the
# problems in $2 (their stderr): how many comparisons, how many at or above 1,
# the five lowest, the figures, then what failed or was skipped. Exits 1 when
# a benchmark failed or a stdout line has neither of the two forms. A
# comparison is the median of its rounds' ratios with their spread:
#   bench <name>: <ratio> (±<spread>; ours <value> <unit>, <peer> <value> <unit>)
set -u
lines=$1
problems=$2
comparison='^bench [^ :]+: [0-9.]+(e[-+]?[0-9]+)? \(±[0-9.]+(e[-+]?[0-9]+)?; ours [-0-9.e+]+ [^ ,]+, [^ ]+ [-0-9.e+]+ [^ )]+\)$'
figure='^figure [^ :]+: [-0-9.e+]+ [^ ]+$'

total=$(grep -c -E "$comparison" "$lines")
ahead=$(grep -E "$comparison" "$lines" | awk '{ if ($3 + 0 >= 1) n++ } END { print n + 0 }')
figures=$(grep -c -E "$figure" "$lines")
failures=$(grep -c -E '^bench [^ ]+: (FAILED|exit status)' "$problems")
skipped=$(grep -c -E '^bench [^ ]+: skipped' "$problems")
malformed=$(grep -v -c -E "$comparison|$figure" "$lines")

echo
echo "summary: $total comparisons, $ahead at or above 1; $figures figures; $failures failed; $skipped skipped"
if [ "$total" -gt 0 ]; then
  echo "lowest:"
  grep -E "$comparison" "$lines" | sort -t' ' -k3,3g | head -n 5 | sed 's/^/  /'
fi
if [ "$failures" -gt 0 ] || [ "$skipped" -gt 0 ]; then
  echo "problems:"
  grep -E '^bench [^ ]+: (FAILED|skipped|exit status)' "$problems" | sed 's/^/  /'
fi
if [ "$malformed" -gt 0 ]; then
  echo "lines of neither form:"
  grep -v -E "$comparison|$figure" "$lines" | sed 's/^/  /'
fi
[ "$failures" -eq 0 ] && [ "$malformed" -eq 0 ]
