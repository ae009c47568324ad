#!/usr/bin/env bash
# Runs the player in batch mode on generated data folders: one with a
# missing settings manager must fail its start-up, a complete one must start,
# run frames and end cleanly when it is asked to terminate.
#   check-player-batch.sh <norvo-player> <norvo-make-test-datafolder> <scratch folder>
set -u
player=$1
maker=$2
scratch=$3
mkdir -p "$scratch"
work=$(mktemp -d "$scratch/player-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $1"; [ -f "${2:-}" ] && cat "$2"; failures=$((failures + 1)); }

place() {
  mkdir -p "$(dirname "$1")"
  ln "$player" "$1" 2>/dev/null || cp "$player" "$1"
}

# A missing quality settings manager (slot 11, fifth of the first stage).
"$maker" "$work/missing/Data" -omit-slot 11 || fail "making the folder without a manager"
place "$work/missing/norvo-player"
output=$("$work/missing/norvo-player" -batchmode 2>&1 </dev/null)
status=$?
case "$output" in
  *"PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #11   i=4"*"Failed to initialize engine"*)
    [ "$status" -eq 1 ] && echo "ok   missing manager" || fail "missing manager: exit code $status" ;;
  *) echo "$output"; fail "missing manager: lines" ;;
esac

# run_until_terminated <name> <maker options...>: a complete folder; frames
# run until the termination request, which must end the player cleanly and
# log the frame rate it was asked for.
run_until_terminated() {
  local name=$1
  shift
  "$maker" "$work/$name/Data" "$@" || { fail "$name: making the folder"; return; }
  place "$work/$name/norvo-player"
  local log="$work/$name/output.txt"
  "$work/$name/norvo-player" -batchmode -log-frame-rate >"$log" 2>&1 </dev/null &
  local pid=$!
  local started=0
  for _ in $(seq 1 600); do
    if grep -q "Initialize engine version: 5.3.1v1 (" "$log"; then started=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$started" -ne 1 ]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    fail "$name: the engine did not start" "$log"
    return
  fi
  # Some frames run before the request: the first scene's load ends with its
  # unload line (a sanitizer build on a busy machine may take seconds to get
  # there), then frames follow.
  for _ in $(seq 1 600); do
    grep -q "^UnloadTime: " "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  kill -TERM "$pid"
  local ended=0
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || { ended=1; break; }
    sleep 0.1
  done
  if [ "$ended" -ne 1 ]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    fail "$name: still running 5 s after the termination request" "$log"
    return
  fi
  wait "$pid"
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return; }
  # A batch run without a forced renderer draws with the null device.
  grep -q "^Forcing GfxDevice: Null$" "$log" || { fail "$name: no null device announced" "$log"; return; }
  # Asked for, the frame rate of the frames that ran is the last word.
  grep -qE "^Frame rate: [1-9][0-9]* frames in [0-9]+\.[0-9]{3} s \([0-9]+\.[0-9] fps\), [0-9]+\.[0-9]{4} ms CPU per frame$" "$log" &&
    echo "ok   $name" || fail "$name: no frame-rate line" "$log"
}

run_until_terminated loose
# The settings only inside the data archive.
run_until_terminated archived -archive

[ "$failures" -eq 0 ]
