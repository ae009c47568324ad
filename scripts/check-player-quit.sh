#!/usr/bin/env bash
# Ends the player in a window the ways a user does, on X servers of its own
# (Xvfb with Mesa's software renderer): one whose only fonts are the server's
# built-ins, where SDL cannot draw the quit question, and one with a font
# folder made from the Liberation Sans font, where it can. Each server is
# asked first whether it has a font of the box's pattern, and the check
# follows what it answers.
# - Closing the window without a box quits with exit code 0 and says so,
#   starting no process for a box no font can draw.
# - With a box, the close asks "Do you really want to quit?" in a box inside
#   the window that takes the keyboard (there is no window manager to place
#   it or give it the focus): Escape ("Cancel") keeps the game running and
#   gives it the keyboard back, Return ("Quit") ends it with exit code 0. The
#   box comes from a process the player started of its own executable, not
#   from a fork of the player (whose other threads may hold a lock the fork
#   then waits on for good).
# - SIGINT and SIGTERM end it with exit code 0 and leave no process behind in
#   every state: as soon as the player catches them in its start-up, running,
#   paused without the focus, and with the quit question open. Each case
#   prints its exit code and how long the player took.
# - A quit the game refuses (Application.CancelQuit in its OnApplicationQuit)
#   keeps it running, whichever way the quit came: the game's own
#   Application.Quit in batch mode, SIGTERM, and the window's close; the
#   game then quits by itself and the player ends with exit code 0.
#   check-player-quit.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                        <Assembly-CSharp.dll> <framework folder> <scratch folder>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" player-quit "$@"
trap 'for server in $x_servers; do kill "$server" 2>/dev/null; done; rm -rf "$work"' EXIT
question="$here/x11-quit-question.py"

# The executable the launcher starts in its place, which a running player's
# exe link names.
player_executable=$(player_executable_of "$player")
build_sample "$work/stays" || { echo "FAIL making the sample"; exit 1; }
export HOME="$work/home"
mkdir -p "$HOME"

# start_player <name>: the sample that never quits, in the background; sets
# pid and log.
start_player() {
  log="$work/$1.log"
  shift
  "$player" -force-glcore -datafolder "$work/stays" "$@" >"$log" 2>&1 </dev/null &
  pid=$!
}

# stop_player: after a failed case, the player and its message box process
# (a child of the player's, which would outlive it).
stop_player() {
  local children
  children=$(cat /proc/"$pid"/task/*/children 2>/dev/null)
  kill -KILL "$pid" $children 2>/dev/null
  wait "$pid" 2>/dev/null
}

# started: true once the game runs its script.
started() { wait_for_line "$log" "$pid" "^Spinner started$"; }

# ended_cleanly <name> <seconds>: the player ended within the time with exit
# code 0 and no sanitizer report, its message box processes with it; the
# milliseconds it took in ended_after.
ended_cleanly() {
  local name=$1 begin
  begin=$(date +%s%N)
  for _ in $(seq 1 $(($2 * 20))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    python3 "$question" shown "$pid" 0.1 && name="$name (a quit question still shown)"
    stop_player
    fail "$name: still running $2 s later" "$log"
    return 1
  fi
  wait "$pid"
  end_status=$?
  ended_after=$((($(date +%s%N) - begin) / 1000000))
  [ "$end_status" -eq 0 ] || { fail "$name: exit code $end_status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  threads_ended "$log" || { fail "$name: threads left running at the exit" "$log"; return 1; }
  ! pgrep -f -- "-datafolder $work/stays" >/dev/null || { fail "$name: a process of it is left"; return 1; }
}

# box_from_own_process: true when every process the player started for its
# box is a fresh one of its executable (its environment marks it), none a
# fork of the player, which keeps the player's arguments.
box_from_own_process() {
  local child seen=0
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
    [ "$(readlink "/proc/$child/exe" 2>/dev/null)" = "$player_executable" ] || continue
    seen=1
    tr '\0' '\n' <"/proc/$child/environ" 2>/dev/null | grep -q "^NORVO_MESSAGE_BOX=" || return 1
  done
  [ "$seen" -eq 1 ]
}

# close_and_ask: the window's close, and the box it brings up, from a
# process of the player's own.
close_and_ask() {
  python3 "$here/x11-close-window.py" "$pid" || { fail "close: no window of the player to close" "$log"; return 1; }
  python3 "$question" shown "$pid" 10 || { fail "close: no quit question shown" "$log"; return 1; }
  box_from_own_process || { fail "close: the box's process is a fork of the player" "$log"; return 1; }
}

# signal_case <state> <signal>: the player brought to the state, then the
# signal; one line with the exit code and the time taken.
signal_case() {
  local state=$1 signal=$2 number
  number=$(kill -l "$signal")
  # Paused, the player logs how long it took to take the quit (with the
  # frame-rate lines).
  if [ "$state" = paused ]; then start_player "signal-$state-$signal" -log-frame-rate; else start_player "signal-$state-$signal"; fi
  case $state in
    start-up)
      # From the moment the player has its handler in place, the first
      # step of its main function; the shell's own handlers, held until the
      # player's executable replaces it, do not count.
      for _ in $(seq 1 2000); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$player_executable" ] && break
        sleep 0.001
      done
      for _ in $(seq 1 2000); do
        (($(printf '%d' "0x$(awk '/^SigCgt/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)") & (1 << (number - 1)))) && break
        sleep 0.001
      done ;;
    running) started && sleep 0.5 ;;
    paused)
      started && python3 "$here/x11-take-focus.py" && wait_for_line "$log" "$pid" "^Spinner paused$" ||
        { fail "signal $state $signal: the game did not pause without the focus" "$log"; stop_player; return 1; } ;;
    question)
      { started && close_and_ask; } || { stop_player; return 1; } ;;
  esac
  local taken=""
  kill "-$signal" "$pid"
  if [ "$state" = paused ]; then
    # The paused player's own poll takes the quit within a second of the
    # request: on any machine, because it polls more often than that; here,
    # as the player's clock measured it from the signal's arrival to the
    # quit's start, so neither this loop's pace nor the clean-up after
    # counts. The wait for the line is the player's 10 s of grace.
    local deadline=$(($(date +%s%N) + 10 * 1000000000)) line="" poll
    while [ "$(date +%s%N)" -lt "$deadline" ]; do
      line=$(grep -m 1 '^Termination request taken after [0-9]* ms; a paused game polls every [0-9]* ms$' "$log")
      [ -n "$line" ] && break
      sleep 0.02
    done
    [ -n "$line" ] || { stop_player; fail "signal $state $signal: the player never took the quit" "$log"; return 1; }
    taken=$(echo "$line" | awk '{ print $5 }')
    poll=$(echo "$line" | awk '{ print $12 }')
    [ "$poll" -lt 1000 ] ||
      { stop_player; fail "signal $state $signal: a paused game polls every $poll ms, not within 1 s" "$log"; return 1; }
    [ "$taken" -le 1000 ] ||
      { stop_player; fail "signal $state $signal: the paused player took the quit $taken ms after the signal, not within 1 s" "$log"; return 1; }
    taken=", quit taken in $taken ms (polls every $poll ms)"
  fi
  # Well inside the 10 s the player gives frames that do not end.
  ended_cleanly "signal $state $signal" 5 || return 1
  echo "ok   signal $state $signal: exit code $end_status in $ended_after ms$taken"
  if [ "$state" = start-up ] && grep -q "^Spinner started$" "$log"; then
    fail "signal $state $signal: the game started all the same" "$log"
  fi
}

# refused_quits_then_quit <name> <refused>: the game refused that many
# quits, ran frames after each, then quit by itself with exit code 0.
refused_quits_then_quit() {
  local name=$1 refused=$2 expected="" quit
  for quit in $(seq 1 "$refused"); do
    expected+="Spinner cancelled quit $quit"$'\n'"Spinner ran 3 frames after its cancelled quit"$'\n'
  done
  expected+="Spinner quits"
  local missing
  missing=$(missing_in_order "$log" <<<"$expected") || { fail "$name: missing (in order) '$missing'" "$log"; return 1; }
  echo "ok   $name: the game ran on after each refusal, then quit"
}

# A quit the game refuses, in batch mode: its own Application.Quit (twice
# refused), and SIGTERM.
if build_sample "$work/quits" -quit-after 0.1; then
  log="$work/refused-quit.log"
  SPINNER_CANCEL_QUITS=2 "$player" -batchmode -datafolder "$work/quits" >"$log" 2>&1 </dev/null &
  pid=$!
  ended_cleanly "refused Application.Quit" 30 && refused_quits_then_quit "refused Application.Quit" 2
else
  fail "making the sample that quits"
fi
log="$work/refused-sigterm.log"
SPINNER_CANCEL_QUITS=1 "$player" -batchmode -datafolder "$work/stays" >"$log" 2>&1 </dev/null &
pid=$!
if started; then
  kill -TERM "$pid"
  ended_cleanly "refused SIGTERM" 5 && refused_quits_then_quit "refused SIGTERM" 1
else
  fail "refused SIGTERM: the game did not start" "$log"
  stop_player
fi

# Without a font for the box: the close quits at once, and the player says
# why, having started no process for a box no font can draw.
if start_x_server built-ins; then
  if python3 "$question" can-show; then
    echo "skip closing without a box: this server's built-in fonts can show it"
  else
    start_player close-no-box
    if started && python3 "$here/x11-close-window.py" "$pid" && ended_cleanly "close without a box" 20; then
      if ! grep -q "^Closing the window quits without asking$" "$log"; then
        fail "close without a box: no line saying the close quits" "$log"
      elif ! grep -q "^The question 'Do you really want to quit?' could not be shown: the X server has no font of the box's pattern " "$log"; then
        fail "close without a box: the player tried to show a box no font can draw" "$log"
      else
        echo "ok   closing the window without a box quits, trying no box"
      fi
    fi
    # The close's quit, refused by the game, keeps the window's frames going.
    log="$work/refused-close.log"
    SPINNER_CANCEL_QUITS=1 "$player" -force-glcore -datafolder "$work/stays" >"$log" 2>&1 </dev/null &
    pid=$!
    if started && python3 "$here/x11-close-window.py" "$pid" && ended_cleanly "refused close" 20; then
      refused_quits_then_quit "refused close" 1
    else
      stop_player
    fi
  fi
else
  fail "no X server without fonts could be started"
fi

# With a font: the question is answered.
fonts="$work/fonts"
mkdir -p "$fonts"
ln -s /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf "$fonts/"
printf '1\nLiberationSans-Regular.ttf -misc-liberation sans-medium-r-normal--0-0-0-0-p-0-iso8859-1\n' >"$fonts/fonts.dir"
box=0
if start_x_server "$fonts,built-ins"; then
  if python3 "$question" can-show; then
    box=1
  else
    echo "skip the quit question: no font of the box's pattern loads from $fonts"
  fi
else
  fail "no X server with a font folder could be started"
fi
# keyboard_back: the game paused while its box had the keyboard, and runs
# again once it has it back (5 s at most).
keyboard_back() {
  for _ in $(seq 1 50); do
    [ "$(grep -E "^Spinner (paused|resumed)$" "$log" | tail -1)" = "Spinner resumed" ] && return 0
    sleep 0.1
  done
  return 1
}
# question_case: the box inside the window, its keys typed as a keyboard does
# (no window manager gives it the focus); Cancel keeps the game, Quit ends
# it.
question_case() {
  start_player question
  started || { stop_player; return 1; }
  close_and_ask || { stop_player; return 1; }
  local place
  place=$(python3 "$question" inside "$pid") && echo "ok   the quit question sits inside the window" ||
    fail "question: not inside the window: $place" "$log"
  python3 "$question" answer "$pid" cancel || { fail "question: Escape did not close the box" "$log"; stop_player; return 1; }
  sleep 2
  if ! kill -0 "$pid" 2>/dev/null; then
    fail "question: the game ended after Cancel" "$log"
  elif grep -q "quits without asking" "$log"; then
    fail "question: the close quit without asking" "$log"
  elif ! keyboard_back; then
    fail "question: the game did not get the keyboard back after Cancel (it stays paused)" "$log"
  else
    echo "ok   Cancel keeps the game running, with the keyboard"
    close_and_ask || { stop_player; return 1; }
    if python3 "$question" answer "$pid" quit; then
      ended_cleanly "question" 10 && echo "ok   Quit ends the game with exit code 0"
    else
      fail "question: Return did not close the box" "$log"
    fi
  fi
  stop_player
}
[ "$box" -eq 1 ] && question_case

states="start-up running paused"
[ "$box" -eq 1 ] && states="$states question"
for state in $states; do
  for signal in INT TERM; do
    signal_case "$state" "$signal"
  done
done

[ "$failures" -eq 0 ]
