#!/usr/bin/env bash
# Runs the runner probe and compares its normalised output and exit status.
#   check-probe.sh <probe> <expected-stdout> <expected-status> [stderr-file|-] -- <probe options...>
# With NORVO_REGENERATE_EXPECTED=1 it rewrites the expected files instead
# (review the diff before committing).
set -u
probe=$1 expected=$2 status=$3 expected_err=$4
shift 5
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# Timings and source locations vary between runs and trees.
normalise() {
  sed -E -e 's/PASS \([0-9]+ms\)/PASS (Nms)/' \
         -e 's/in [0-9]+\.[0-9]+ seconds/in N seconds/' \
         -e 's/"time":[0-9]+/"time":N/g' \
         -e 's/("samples\\?":)\[[0-9]+\]/\1[N]/g' \
         -e 's/("system-info\\?":)\{[^}]*\}/\1{…}/g' \
         -e 's/("editor-info\\?":)\{[^}]*\}/\1{…}/g' \
         -e 's#(Filename: |\(|^)[^ ():]*/([A-Za-z]+\.(cpp|h))#\1\2#g'
}

"$probe" "$@" >"$home/out" 2>"$home/err"
rc=$?
if [ "${NORVO_REGENERATE_EXPECTED:-0}" = 1 ]; then
  normalise <"$home/out" >"$expected"
  [ "$expected_err" = "-" ] || grep -v '^==' "$home/err" >"$expected_err"
fi
ok=1
if [ "$rc" -ne "$status" ]; then
  echo "exit status $rc, expected $status"; ok=0
fi
if ! diff -u "$expected" <(normalise <"$home/out"); then ok=0; fi
if [ "$expected_err" != "-" ] && ! diff -u "$expected_err" <(grep -v '^==' "$home/err"); then ok=0; fi
[ $ok -eq 1 ] || { echo "--- stderr"; cat "$home/err"; exit 1; }
