#!/usr/bin/env bash
# A check that cannot run here must not read as a pass: without a display the
# window suites skip themselves by name, and a run in which every test skipped
# fails; a run with a skipped test among passing ones passes and still counts it.
#   check-skipped-runs.sh <test-host>
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 <test-host>" >&2
  exit 2
fi
host=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# One window suite with no display: each of its tests named, the run failed.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$here/run-native-suite.sh" "$host" -runNativeTests Clipboard 2>&1)
rc=$?
[ "$rc" -ne 0 ] || fail "a run whose every test skipped itself exited 0"
grep -q "CopyBuffer_HoldsTheTextUpToItsFirstZeroByte .*SKIPPED (no display" <<<"$out" || fail "the test's line does not say SKIPPED"
grep -q "^	SKIPPED: CopyBuffer_HoldsTheTextUpToItsFirstZeroByte \[Clipboard\]: no display" <<<"$out" ||
  fail "the summary does not name the skipped test"
grep -q "^Nothing could run: all 1 tests skipped themselves" <<<"$out" || fail "no line says nothing could run"

# Beside a test that ran, the skip is counted and the run passes.
out2=$(env -u DISPLAY -u WAYLAND_DISPLAY "$here/run-native-suite.sh" "$host" -runNativeTests Clipboard \
       RenderTextureTests_BPPTableCorrect 2>&1)
rc2=$?
[ "$rc2" -eq 0 ] || fail "a run with one skipped and one passing test exited $rc2"
grep -q "^1 test was SKIPPED" <<<"$out2" || fail "the mixed run does not count its skipped test"

if [ "$failed" -ne 0 ]; then
  printf '%s\n--- all skipped (exit %s) ---\n%s\n--- mixed (exit %s) ---\n%s\n' "" "$rc" "$out" "$rc2" "$out2"
  exit 1
fi
echo "skipped runs: all skipped fails (exit $rc), one skipped beside a pass passes and is counted"
