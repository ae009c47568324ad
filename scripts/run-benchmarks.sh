#!/usr/bin/env bash
# Runs every benchmark of the optimised tree; each prints its comparison lines.
set -eu
tree=${1:-build}
shopt -s nullglob
for bench in "$tree"/bin/norvo-bench-*; do
  [ -x "$bench" ] && "$bench"
done
