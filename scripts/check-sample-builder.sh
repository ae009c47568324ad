#!/usr/bin/env bash
# The sample builder keeps the engine's lines out of a build's output: a
# data folder written whole prints nothing and leaves the engine's log in
# "<data folder>-build.log" beside it; a sample that cannot be written says
# so on standard error, naming the sample and what is missing, exit 1.
#   check-sample-builder.sh <norvo-sample-builder> <sample folder> <managed folder> <Assembly-CSharp.dll>
#                           <framework folder>
set -u
builder=$1 sources=$2 managed=$3 scripts=$4 framework=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/norvo-builder.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $1"; [ -z "${2:-}" ] || sed 's/^/    /' "$2"; failures=$((failures + 1)); }

build() {
  local folder=$1
  shift
  "$builder" "$folder" -sources "$sources" -managed "$managed" -scripts "$scripts" -framework "$framework" "$@" \
    >"$work/out" 2>&1
}

build "$work/Data"
status=$?
if [ "$status" -ne 0 ]; then
  fail "the cube's data folder: exit code $status" "$work/out"
elif [ -s "$work/out" ]; then
  fail "the cube's data folder printed lines of its own" "$work/out"
elif [ ! -s "$work/Data-build.log" ] || ! grep -q 'Physics services on' "$work/Data-build.log"; then
  fail "the engine's log is not in $work/Data-build.log"
else
  echo "ok   a data folder written whole prints nothing; the engine's lines are in its build log"
fi

build "$work/Broken/" -shaders "$work/no-shaders"
status=$?
if [ "$status" -ne 1 ]; then
  fail "a missing shader folder: exit code $status, not 1" "$work/out"
elif ! grep -q "^norvo-sample-builder: the SpinningCube sample: could not read $work/no-shaders/" "$work/out"; then
  fail "a missing shader folder is not named with the sample" "$work/out"
elif grep -q 'Physics services on' "$work/out"; then
  fail "a failed build printed the engine's lines" "$work/out"
elif [ ! -s "$work/Broken-build.log" ]; then
  fail "a failed build left no log beside its data folder"
else
  echo "ok   a missing shader folder is named with the sample, exit 1"
fi
[ "$failures" -eq 0 ]
