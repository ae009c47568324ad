#!/usr/bin/env bash
# Runs the player in batch mode on the sample game: built to quit after two
# seconds, from loose files and from the data archive alone, it must start
# its script once and end cleanly, logging no error or warning beyond the
# samples' allowed list; with a damaged scene file or a flipped
# byte in the archive's block it must fail with its own lines, never crash.
# Built with baked navigation, its data must become one navigation layer.
#   check-sample-batch.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                         <Assembly-CSharp.dll> <framework folder> <scratch folder>
. "$(dirname "$0")/sample-check-common.sh" sample-batch "$@"

build_sample "$work/sample" -quit-after 2 || { echo "FAIL making the sample"; exit 1; }

# copy_sample <name>: a fresh copy of the sample's data folder.
copy_sample() {
  rm -rf "${work:?}/$1"
  cp -r "$work/sample" "$work/$1"
}

# run_player <name>: runs the player on the copy; sets status and log.
run_player() {
  log="$work/$1.log"
  timeout -s KILL 30 "$player" -batchmode -log-frame-rate -datafolder "$work/$1" >"$log" 2>&1 </dev/null
  status=$?
}

# start_player <name>: the same run in the background, for check_runs to wait for.
start_player() {
  timeout -s KILL 30 "$player" -batchmode -log-frame-rate -datafolder "$work/$1" >"$work/$1.log" 2>&1 </dev/null &
}

# check_runs <name> [<pid of its start_player run>]
check_runs() {
  local name=$1
  if [ -n "${2:-}" ]; then
    log="$work/$name.log"
    wait "$2"
    status=$?
  else
    run_player "$name"
  fi
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return; }
  local logged
  logged=$(log_clean "$log") || { fail "$name: logged $logged" "$log"; return; }
  grep -q "^Initialize engine version: 5.3.1v1 (" "$log" || { fail "$name: no engine version line" "$log"; return; }
  local started
  started=$(grep -c "^Spinner started$" "$log")
  [ "$started" -eq 1 ] || { fail "$name: \"Spinner started\" logged $started times" "$log"; return; }
  # The script quits after two seconds of game time, which takes frames
  # however fast or slow they run: more than one frame proves the player
  # ran them rather than quitting at once.
  local frames
  frames=$(sed -n 's/^Frame rate: \([0-9]*\) frames in .*/\1/p' "$log" | tail -n 1)
  if [ -z "$frames" ] || [ "$frames" -lt 2 ]; then
    fail "$name: ran ${frames:-no} frames" "$log"
    return
  fi
  echo "ok   $name"
}

# check_fails <name> <expected line>: a non-zero exit of the player's own, the
# line in its log, no signal and no sanitizer report.
check_fails() {
  local name=$1 expected=$2
  run_player "$name"
  if [ "$status" -eq 0 ] || [ "$status" -ge 128 ]; then
    fail "$name: exit code $status" "$log"
    return
  fi
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return; }
  grep -qE "$expected" "$log" || { fail "$name: no line matching '$expected'" "$log"; return; }
  echo "ok   $name"
}

copy_sample loose
rm "$work/loose/data.norvo3d"
copy_sample archived
(cd "$work/archived" && rm $loose_files)
# Both wait for their frames' pace most of their two seconds: side by side.
start_player loose
loose_run=$!
start_player archived
archived_run=$!
check_runs loose "$loose_run"
check_runs archived "$archived_run"

copy_sample truncated-scene
rm "$work/truncated-scene/data.norvo3d"
size=$(stat -c %s "$work/truncated-scene/level0")
truncate -s $((size / 2)) "$work/truncated-scene/level0"
check_fails truncated-scene "^Unknown error occurred while loading 'level0'\.$"
grep -q "^Failed to load the first scene$" "$log" || fail "truncated-scene: no start-up failure line" "$log"

if read -r first middle < <(damage_points "$work/sample/data.norvo3d"); then
  for where in first middle; do
    name="flipped-$where"
    copy_sample "$name"
    (cd "$work/$name" && rm $loose_files)
    offset=$first
    [ "$where" = middle ] && offset=$middle
    flip_byte "$work/$name/data.norvo3d" "$offset"
    check_fails "$name" "^Failed to (initialize engine|initialize engine graphics|load the first scene)$"
  done
else
  fail "no damage points in the archive"
fi

# Baked with navigation: the first scene's data set becomes the one layer of
# the live mesh. The line that tells so is written only when asked for.
layer_lines() { grep -c "^Navigation layer" "$log"; }
if build_sample "$work/navigation" -quit-after 2 -navigation-tiles 2; then
  NORVO_LOG_NAVIGATION_LAYERS=1 run_player navigation
  if [ "$status" -ne 0 ] || ! sanitizer_clean "$log"; then
    fail "navigation: exit code $status or a sanitizer report" "$log"
  elif [ "$(grep -c "^Navigation layer 1 loaded with 2 tiles$" "$log")" -ne 1 ] || [ "$(layer_lines)" -ne 1 ]; then
    fail "navigation: not one layer of two tiles" "$log"
  else
    echo "ok   navigation"
  fi
  run_player navigation
  [ "$status" -eq 0 ] && [ "$(layer_lines)" -eq 0 ] && echo "ok   navigation unlogged" ||
    fail "navigation unlogged: exit code $status or a layer line" "$log"
else
  fail "making the navigation sample"
fi

[ "$failures" -eq 0 ]
