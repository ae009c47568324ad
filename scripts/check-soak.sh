#!/usr/bin/env bash
# The soak run: plays each sample (the cube, the playground, the jukebox) and
# the soak scene for many frames in batch mode and in a window, and checks
# that a long game stays as small and as fast as it started: after the
# first tenth of the run, the last tenth's resident memory and CPU time per
# frame at most 10 % above the second tenth's, the engine heap's floor no
# higher, the draws per frame flat (scripts/soak-figures.py). Every run ends
# by itself with exit code 0 and logs no error or warning beyond the
# samples' allowed list, and the sanitizers (leak checking on) report
# nothing. The soak scene's downloads come from a server this check starts
# on 127.0.0.1 (scripts/soak-server.py) and stops.
#   check-soak.sh <norvo-player> <norvo-sample-builder> <soak folder> <managed folder> <soak Assembly-CSharp.dll>
#                 <framework folder> <scratch folder> <shader folder> <batch frames> <window frames>
#                 <sample name>=<sample folder>=<its Assembly-CSharp.dll>...
. "$(dirname "$0")/sample-check-common.sh" soak "$@"
shaders=$8
batch_frames=$9
window_frames=${10}
shift 10
here=$(cd "$(dirname "$0")" && pwd)
# The player's logs are named absolutely: it runs from its own folder.
work=$(cd "$work" && pwd)

# Each game twice: as built, for batch mode, and without vertical sync for
# the window, whose frames are then not paced to the refresh rate.
games=("Soak=$sources=$scripts" "$@")
for game in "${games[@]}"; do
  name=${game%%=*}
  folders=${game#*=}
  for mode in batch window; do
    vsync=()
    [ "$mode" = window ] && vsync=(-vsync-count 0)
    "$builder" "$work/$name-$mode" -sample "$name" -sources "${folders%%=*}" -shaders "$shaders" -managed "$managed" \
      -scripts "${folders#*=}" -framework "$framework" "${vsync[@]}" >"$work/build.log" 2>&1 ||
      { fail "making $name for the $mode" "$work/build.log"; exit 1; }
  done
done

python3 "$here/soak-server.py" "$work/Soak-batch/StreamingAssets" "$work/port" 900 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
[ -s "$work/port" ] || { echo "FAIL the soak server did not start"; exit 1; }
server_address="http://127.0.0.1:$(cat "$work/port")"

# Freed memory the address sanitizer holds back would look like growth.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"

# run_watched <log> <command...>: runs the command with its output in the
# log and ends it when the log has not grown for SILENT_LIMIT seconds (the
# player logs each tenth of its run; a tenth on a busy machine took 45 s):
# a run that hangs ends, a slow one runs to its end. Returns its status.
SILENT_LIMIT=150
run_watched() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 </dev/null &
  local pid=$! size=-1 grown=$SECONDS now
  # A tenth-second step: the run's end is seen at once, not up to a second later.
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.1
    now=$(stat -c %s "$log" 2>/dev/null || echo 0)
    if [ "$now" != "$size" ]; then
      size=$now
      grown=$SECONDS
    elif [ $((SECONDS - grown)) -ge "$SILENT_LIMIT" ]; then
      echo "     the player logged nothing for $SILENT_LIMIT s: ended" >>"$log"
      kill -KILL "$pid" 2>/dev/null
    fi
  done
  wait "$pid"
}

# soak_run <name> <data folder> <batch|window> <frames> [client option]
# A window run names the client option its line shows; without one it
# draws through the client device on the player's own thread.
soak_run() {
  local name=$1 data=$2 mode=$3 frames=$4 client=${5:-}
  local log="$work/$name-$mode$client.log" profile="$work/$name-$mode$client.profile"
  # The null device of batch mode draws nothing, so only the window's
  # draws are counted (from the profiler's log); a small window keeps the
  # software renderer's frames short. The window's warm-up is longer: its
  # frames are slower, and what it draws settles in about ten seconds.
  local options=(-batchmode -datafolder "$data") profiling= warm_up=2
  if [ "$mode" = window ]; then
    options=(-screen-width 320 -screen-height 240 "${client:--force-gfx-st}" -datafolder "$data")
    profiling=$profile
    warm_up=12
  fi
  local started status row grew thrown logged
  started=$SECONDS
  # The software renderer draws on the thread that runs its device: its
  # worker threads' CPU time swings with what else the machine runs, the
  # work of one thread does not. Left to itself the player would add a
  # render thread (fewer rasterizer threads than processors), whose part
  # of a frame costs more the longer it waited for the main thread; the
  # window runs name their device option, the player's own thread but for
  # the one render-thread run.
  LP_NUM_THREADS=0 SAMPLE_SOAK_FRAMES=$frames SAMPLE_SOAK_WARMUP_SECONDS=$warm_up SAMPLE_SOAK_PROFILE=$profiling \
    SAMPLE_SOAK_SERVER=$server_address run_watched "$log" "$player" "${options[@]}"
  status=$?
  row=$(python3 "$here/soak-figures.py" "$name" "$mode" "$log" "$profile.data")
  grew=$?
  # Each line of a client run names its client.
  [ -z "$client" ] || row=$(printf '%s\n' "$row" | sed "s/\$/  $client/")
  echo "$row  ($((SECONDS - started)) s)"
  [ "$status" -eq 0 ] || { fail "$name $mode: exit code $status"; tail -n 40 "$log"; return; }
  sanitizer_clean "$log" || { fail "$name $mode: sanitizer report" "$log"; return; }
  thrown=$(no_script_exception "$log") || { fail "$name $mode: a script threw: $thrown" "$log"; return; }
  logged=$(log_clean "$log") || { fail "$name $mode: logged $logged"; return; }
  [ "$grew" -eq 0 ] || fail "$name $mode"
}

for game in "${games[@]}"; do
  soak_run "${game%%=*}" "$work/${game%%=*}-batch" batch "$batch_frames"
  soak_run "${game%%=*}" "$work/${game%%=*}-window" window "$window_frames"
done
# The soak scene's window again, for half the frames: through the client
# device's render thread, and on the device alone.
for client in -force-gfx-mt -force-gfx-direct; do
  soak_run Soak "$work/Soak-window" window "$((window_frames / 2))" "$client"
done

[ "$failures" -eq 0 ]
