#!/usr/bin/env bash
# The soak run: plays each sample (the cube, the playground, the jukebox) and
# the soak scene for many frames in batch mode and in a window, and checks
# that a long game stays as small and does as much a frame as it started.
# Each run is played twice:
# - in the sanitizer tree's player, long: after the first tenth of the run,
#   the last tenth's resident memory at most 10 % above the first's, the
#   engine heap's floor no higher, and the CPU time per frame as flat where
#   the machine holds still (scripts/soak-figures.py); the run ends by
#   itself with exit code 0, logs no error or warning beyond the samples'
#   allowed list, and the sanitizers (leak checking on) report nothing;
# - counted: the optimised player under valgrind's instruction counter, a
#   shorter run whose instructions of the player's own code, allocations,
#   script calls, jobs, draws and messages per frame must stay flat
#   (scripts/soak-counts.py): no other work on the machine moves them.
# The counted runs go in lanes beside the sanitizer tree's, as many as the
# processors allow. The soak scene's downloads come from a server this
# check starts on 127.0.0.1 (scripts/soak-server.py) and stops.
#   check-soak.sh <norvo-player> <optimised norvo-player> <norvo-sample-builder> <soak folder> <managed folder>
#                 <soak Assembly-CSharp.dll> <framework folder> <scratch folder> <shader folder>
#                 <batch frames> <window frames> <counted batch frames> <counted window frames>
#                 <sample name>=<sample folder>=<its Assembly-CSharp.dll>...
optimised=$2
set -- "$1" "${@:3}"
. "$(dirname "$0")/sample-check-common.sh" soak "$@"
shaders=$8
batch_frames=$9
window_frames=${10}
counted_batch_frames=${11}
counted_window_frames=${12}
shift 12
here=$(cd "$(dirname "$0")" && pwd)
# The player's logs are named absolutely: it runs from its own folder.
work=$(cd "$work" && pwd)
[ -x "$optimised" ] || { echo "FAIL no optimised player at $optimised (make build-test builds it)"; exit 1; }
# valgrind follows no exec: the counted runs start the player's own executable.
optimised_executable=$(player_executable_of "$optimised")

# Each game twice: as built, for batch mode, and without vertical sync for
# the window, whose frames are then not paced to the refresh rate. The
# folders are made side by side, each maker's log its own.
games=("Soak=$sources=$scripts" "$@")
makers=()
for game in "${games[@]}"; do
  name=${game%%=*}
  folders=${game#*=}
  for mode in batch window; do
    vsync=()
    [ "$mode" = window ] && vsync=(-vsync-count 0)
    "$builder" "$work/$name-$mode" -sample "$name" -sources "${folders%%=*}" -shaders "$shaders" -managed "$managed" \
      -scripts "${folders#*=}" -framework "$framework" "${vsync[@]}" >"$work/build-$name-$mode.log" 2>&1 &
    makers+=("$name $mode $!")
  done
done
made=1
for maker in "${makers[@]}"; do
  read -r name mode pid <<<"$maker"
  wait "$pid" || { fail "making $name for the $mode" "$work/build-$name-$mode.log"; made=0; }
done
[ "$made" -eq 1 ] || exit 1

python3 "$here/soak-server.py" "$work/Soak-batch/StreamingAssets" "$work/port" 1200 &
server=$!
counting=
trap 'kill "$server" $counting $x_servers 2>/dev/null; wait "$server" $counting 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
[ -s "$work/port" ] || { echo "FAIL the soak server did not start"; exit 1; }
server_address="http://127.0.0.1:$(cat "$work/port")"

# Freed memory the address sanitizer holds back would look like growth.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"

# follow_run <pid> <log> [pattern]: waits for the run, ending it when the log has not grown
# for SILENT_LIMIT seconds (the player logs each tenth of its run; a tenth
# on a busy machine took 45 s): a run that hangs ends, a slow one runs to
# its end. With a pattern, returns 0 as soon as the log has a line that
# matches it (the run goes on), 1 when the run ended first. Returns the
# run's status otherwise.
SILENT_LIMIT=150
follow_run() {
  local pid=$1 log=$2 pattern=${3:-} size=-1 grown=$SECONDS now
  # A tenth-second step: the run's end is seen at once, not up to a second later.
  while kill -0 "$pid" 2>/dev/null; do
    # The log may not be there yet: the run's redirection makes it.
    if [ -n "$pattern" ] && grep -qs "$pattern" "$log"; then
      return 0
    fi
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
  [ -z "$pattern" ] || return 1
  wait "$pid"
}

# run_options <data folder> <batch|window> [client option]: the player's
# options for the run, in `options`. The window is small, which keeps the
# software renderer's frames short; without a client option it draws
# through the client device on the player's own thread.
run_options() {
  options=(-batchmode -datafolder "$1")
  [ "$2" = window ] && options=(-screen-width 320 -screen-height 240 "${3:--force-gfx-st}" -datafolder "$1")
}

# The software renderer draws on the thread that runs its device: its
# worker threads' CPU time swings with what else the machine runs, the work
# of one thread does not. Left to itself the player would add a render
# thread (fewer rasterizer threads than processors), whose part of a frame
# costs more the longer it waited for the main thread; the window runs name
# their device option, the player's own thread but for the one
# render-thread run.
export LP_NUM_THREADS=0

# soak_run <name> <data folder> <batch|window> <frames> [client option]
# A window run names the client option its line shows.
soak_run() {
  local name=$1 data=$2 mode=$3 frames=$4 client=${5:-}
  local log="$work/$name-$mode$client.log"
  # The window's warm-up is longer: its frames are slower, and what it
  # draws settles in about ten seconds.
  local warm_up=2 options
  [ "$mode" = window ] && warm_up=12
  run_options "$data" "$mode" "$client"
  local started status row grew thrown logged
  started=$SECONDS
  SAMPLE_SOAK_FRAMES=$frames SAMPLE_SOAK_WARMUP_SECONDS=$warm_up SAMPLE_SOAK_SERVER=$server_address \
    "$player" "${options[@]}" >"$log" 2>&1 </dev/null &
  follow_run $! "$log"
  status=$?
  # Judged while the lane's next run starts and warms up, which nothing
  # judges.
  judge_run "$name" "$mode" "$client" "$log" "$status" "$started" </dev/null &
  judges+=("$log:$!")
}

# judge_run <name> <batch|window> <client option> <log> <exit code> <start>:
# the run's row and failures, in <log>.verdict and <log>.failures.
judge_run() {
  local name=$1 mode=$2 client=$3 log=$4 status=$5 started=$6 row grew thrown logged
  failures=0
  {
    row=$(python3 "$here/soak-figures.py" "$name" "$mode" "$log")
    grew=$?
    # Each line of a client run names its client.
    [ -z "$client" ] || row=$(printf '%s\n' "$row" | sed "s/\$/  $client/")
    echo "$row  ($((SECONDS - started)) s)"
    if [ "$status" -ne 0 ]; then
      fail "$name $mode: exit code $status"
      tail -n 40 "$log"
    elif ! sanitizer_clean "$log"; then
      fail "$name $mode: sanitizer report" "$log"
    elif ! thrown=$(no_script_exception "$log"); then
      fail "$name $mode: a script threw: $thrown" "$log"
    elif ! logged=$(log_clean "$log"); then
      fail "$name $mode: logged $logged"
    elif [ "$grew" -ne 0 ]; then
      fail "$name $mode"
    fi
  } >"$log.verdict" 2>&1
  echo "$failures" >"$log.failures"
}

# judged: waits for the lane's judges, prints their rows in the order the
# runs played and adds their failures.
judges=()
judged() {
  local entry log
  for entry in "${judges[@]}"; do
    log=${entry%:*}
    wait "${entry##*:}"
    cat "$log.verdict"
    failures=$((failures + $(cat "$log.failures" 2>/dev/null || echo 1)))
  done
  judges=()
}

# counted_run <name> <data folder> <batch|window> <frames> [client option]
# The optimised player under callgrind, which counts only the frames' own
# work: the player's frame on its main thread and the jobs the workers run
# (not the workers' waiting, the audio output's mixing on the clock, nor a
# render thread's). It plays without the server: the soak scene's stream
# arrives over seconds, however many frames they hold, so what a frame does
# with it follows the clock (the soak scene's window spent seven times its
# frame's work on it under the counter). The warm-up plays uncounted, fast; once the probe says
# it is over, the counter is switched on and the probe told so, and each
# tenth's end (a full collection) writes a part. The batch run counts its
# tenths of 300 frames from a multiple of 300 (the soak scene's events
# repeat every 300 frames), the window's, whose frames are far slower under
# the counter, tenths of 10 frames from a multiple of 100.
counted_run() {
  local name=$1 data=$2 mode=$3 frames=$4 client=${5:-}
  local tag="$name-$mode$client" options pid status row grew started=$SECONDS phase=300 warm_up=$4
  local out="$work/counted/$tag"
  mkdir -p "$out"
  local log="$out/player.log"
  [ "$mode" = window ] && { phase=100; warm_up=100; }
  run_options "$data" "$mode" "$client"
  # Under valgrind the C library's per-thread heaps (64 MB of address space
  # each, one per thread up to eight per processor) are placed below 2 GB,
  # where the script runtime asks for its compiled code's memory: on 15
  # processors they left it none, and the runtime stopped ("Assertion at
  # mini.c ... `code' not met"). Four heaps serve any machine alike.
  # The script runtime's collector sweeps after a collection on a thread of
  # its own, or on the main thread when it needs a block first, as timing
  # falls: a tenth whose sweep the main thread did not do counted 3.4 % less.
  # Swept where it collects, each tenth counts the same sweep.
  GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.arena_max=4" \
    MONO_GC_PARAMS="${MONO_GC_PARAMS:+$MONO_GC_PARAMS,}no-concurrent-sweep" SAMPLE_SOAK_COUNTING=1 SAMPLE_SOAK_FRAMES=$frames SAMPLE_SOAK_WARMUP_FRAMES=$warm_up \
    SAMPLE_SOAK_COUNTING_PHASE=$phase SAMPLE_SOAK_COUNTER_READY="$out/ready" \
    valgrind --tool=callgrind --smc-check=all-non-file --instr-atstart=no --collect-atstart=no \
    '--toggle-collect=PlayerLoop(bool, bool, IHookEvent*)' '--toggle-collect=JobQueue::ExecuteJobFromQueue()' \
    '--toggle-collect=JobQueue::ExecuteJobFromHighPriorityStack()' --dump-before=mono_gc_collect \
    --callgrind-out-file="$out/callgrind.out" "$optimised_executable" "${options[@]}" >"$log" 2>&1 </dev/null &
  pid=$!
  if follow_run "$pid" "$log" "waiting for the counter"; then
    callgrind_control --instr=on "$pid" >"$out/control.log" 2>&1 ||
      { kill -KILL "$pid" 2>/dev/null; wait "$pid"; fail "$tag counted: the counter could not be switched on" "$out/control.log"; return; }
    touch "$out/ready"
  fi
  follow_run "$pid" "$log"
  status=$?
  row=$(python3 "$here/soak-counts.py" "$name" "$mode" "$log" "$out/callgrind.out")
  grew=$?
  [ -z "$client" ] || row=$(printf '%s\n' "$row" | sed "s/\$/  $client/")
  echo "$row  ($((SECONDS - started)) s)"
  [ "$status" -eq 0 ] || { fail "$tag counted: exit code $status"; tail -n 40 "$log"; return; }
  thrown=$(no_script_exception "$log") || { fail "$tag counted: a script threw: $thrown" "$log"; return; }
  [ "$grew" -eq 0 ] || fail "$tag counted"
}

# The runs as the rows list them: each game in batch mode and in a window,
# then the soak scene's window again, for half the frames, through the
# client device's render thread and on the device alone.
rows=()
for game in "${games[@]}"; do
  rows+=("${game%%=*} batch" "${game%%=*} window")
done
rows+=("Soak window -force-gfx-mt" "Soak window -force-gfx-direct")

# take_row <queue> <rows>: the next index of that queue's rows, in `taken`; false
# when none is left. Each lane of a queue takes the next row not yet taken.
take_row() {
  exec {lock}>"$work/$1-next.lock"
  flock "$lock"
  taken=$(cat "$work/$1-next" 2>/dev/null || echo 0)
  echo $((taken + 1)) >"$work/$1-next"
  exec {lock}>&-
  [ "$taken" -lt "$2" ]
}

# How many runs go side by side follows the processors the check may use:
# on two, another lane would only slow the sanitizer tree's windows, whose
# engine heap then held 20 kB more for seconds at a time and failed its
# floor (the counts are the counter's on any number of lanes).
processors=$(nproc)
counted_lanes=$((processors * 2 / 5))
[ "$counted_lanes" -ge 1 ] || counted_lanes=1
[ "$counted_lanes" -le 6 ] || counted_lanes=6
# With eight processors or more the sanitizer tree's runs of each mode go
# in two lanes, the second window lane on an X server of its own: each run
# still has a processor to itself.
sanitizer_lanes=1
[ "$processors" -ge 8 ] && sanitizer_lanes=2

# The counted runs, in the background in up to six lanes, each on an X
# server of its own (beside a client the counter slows fifty times, the
# playground's window on the same server stalled for minutes). Each lane
# takes the next row not yet taken, the longest first (the soak scene's
# client runs, then the windows, then batch), so all end at about the same
# time; their figures are the counter's, which the other lanes move no
# more than any other work. Their rows and failures come at the end.
counted_rows=("Soak window -force-gfx-direct" "Soak window -force-gfx-mt")
for row in "${rows[@]}"; do
  [ "${row#* }" = window ] && counted_rows+=("$row")
done
for row in "${rows[@]}"; do
  [ "${row#* }" = batch ] && counted_rows+=("$row")
done
own_display=$DISPLAY
counting=
for lane in $(seq 1 "$counted_lanes"); do
  start_x_server built-ins || { echo "FAIL no X server for the counted runs could be started"; exit 1; }
  (
    failures=0
    while take_row counted "${#counted_rows[@]}"; do
      read -r name mode client <<<"${counted_rows[$taken]}"
      frames=$counted_batch_frames
      [ "$mode" = window ] && frames=$counted_window_frames
      counted_run "$name" "$work/$name-$mode" "$mode" "$frames" "$client"
    done
    echo "$failures" >"$work/counted-failures-$lane"
  ) >"$work/counted-$lane.txt" 2>&1 &
  counting="$counting $!"
done
export DISPLAY=$own_display

# The sanitizer tree's runs, with four processors or more in lanes beside
# each other: the windows, each lane's one after another on a display of
# its own, the batch runs beside them; with fewer, one after another. A
# batch run's frames wait for their pace most of the time (20,000 frames
# take 20 s at least), and it draws nothing, so it leaves the windows' CPU
# time per frame as it was: the rule still judges each run's own figures,
# and says when the machine did not hold still. Each lane of a mode takes
# the next of its rows not yet taken.
window_displays=("$own_display")
for _ in $(seq 2 "$sanitizer_lanes"); do
  start_x_server built-ins || { echo "FAIL no X server for the second window lane could be started"; exit 1; }
  window_displays+=("$DISPLAY")
done
export DISPLAY=$own_display
sanitizer_lane() {
  local wanted=$1 lane_rows=() row name mode client frames
  for row in "${rows[@]}"; do
    read -r name mode client <<<"$row"
    [ "$mode" = "$wanted" ] && lane_rows+=("$row")
  done
  while take_row "sanitizer-$wanted" "${#lane_rows[@]}"; do
    read -r name mode client <<<"${lane_rows[$taken]}"
    frames=$batch_frames
    [ "$mode" = window ] && frames=$window_frames
    [ -n "$client" ] && frames=$((window_frames / 2))
    soak_run "$name" "$work/$name-$mode" "$mode" "$frames" "$client"
  done
  judged
}
# in_sanitizer_lane <batch|window> <lane>: the lane's rows in
# sanitizer-<mode>-<lane>.txt, its failures in sanitizer-failures-<mode>-<lane>.
in_sanitizer_lane() {
  (
    export DISPLAY=${window_displays[$2 - 1]}
    failures=0
    sanitizer_lane "$1"
    echo "$failures" >"$work/sanitizer-failures-$1-$2"
  ) >"$work/sanitizer-$1-$2.txt" 2>&1
}
sanitizer_tallies=()
for mode in batch window; do
  for lane in $(seq 1 "$sanitizer_lanes"); do
    sanitizer_tallies+=("$mode-$lane")
    if [ "$processors" -ge 4 ]; then
      in_sanitizer_lane "$mode" "$lane" &
      counting="$counting $!"
    else
      in_sanitizer_lane "$mode" "$lane"
    fi
  done
done

# shellcheck disable=SC2086
wait $counting
counting=
for tally in "${sanitizer_tallies[@]}"; do
  cat "$work/sanitizer-$tally.txt"
done
for lane in $(seq 1 "$counted_lanes"); do
  cat "$work/counted-$lane.txt"
done
[ "$failures" -eq 0 ] || exit 1
for tally in "${sanitizer_tallies[@]}"; do
  [ "$(cat "$work/sanitizer-failures-$tally" 2>/dev/null)" = 0 ] || exit 1
done
for lane in $(seq 1 "$counted_lanes"); do
  [ "$(cat "$work/counted-failures-$lane" 2>/dev/null)" = 0 ] || exit 1
done
