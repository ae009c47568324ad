#!/usr/bin/env bash
# Plays one corpus game (Samples/Corpus) from the tree's data folder three
# ways: in batch mode, in a window, and in a window through the client
# device's render thread (-force-gfx-mt); each way in a home folder of its
# own, played <sessions> times in a row there (a later session finds what
# the one before saved). Each run is bounded, played once, and judged by
# scripts/check-corpus-log.py from its log and exit code; the windows'
# screenshots (the game takes one where its script says, into the path
# -corpus-screenshot gives) must agree, session by session: a mean channel
# difference of at most 1 and each cell of the 8 x 8 grid within a level;
# and each holds what Samples/Corpus/<game>/picture.txt says, when there is
# one: lines "share<tab>x0<tab>y0<tab>x1<tab>y1<tab>low r,g,b<tab>high
# r,g,b<tab>at least<tab>what it shows" (scripts/png-probe.py share); a
# session that has a picture-<session>.txt of its own is judged by that
# instead (a first session's day, a second's night, say). In a
# window, the steps of Samples/Corpus/<game>/input.txt, when there are
# any, move the pointer, click, type and take the focus away and back as
# the game's log asks (scripts/x11-input-steps.py); a session that has an
# input-<session>.txt of its own takes those steps instead. A game of two
# peers (one with Samples/Corpus/<game>/expected-guest.log) plays each run
# as the host ("-corpus-peer host") beside a guest in batch mode
# ("-corpus-peer join") the check starts once the host's log says the game
# started, both on a free port of 127.0.0.1 the system hands the check
# ("-corpus-port"); the guest's log is judged against expected-guest.log.
# A game that posts to a collector (one with Samples/Corpus/<game>/
# collector.py) gets a loopback stand-in of it for the whole check, on a
# port of 127.0.0.1 the system picks; each way's runs reach it under a
# prefix of their own ("-corpus-collector http://127.0.0.1:<port>/<way>");
# it is handed the data folder, for a server of the game's content.
#   check-corpus-game.sh <norvo-player> <game> <data folder> <corpus source folder> <sessions> <scratch folder>
set -u
here=$(cd "$(dirname "$0")" && pwd)
player=$1
game=$2
data=$3
sessions=$5
mkdir -p "$6"
# The window ways beside the direct one: the render thread's, and the legacy
# device's for a game that asks for it.
side_ways=(window-mt)
case "${7:-}" in
  '') ;;
  window-gl) side_ways+=(window-gl) ;;
  *) echo "FAIL $game: no way named '$7' (window-gl is the one there is)"; exit 1 ;;
esac
# way_option <way>: the player option that makes the way.
way_option() {
  case "$1" in
    window-mt) echo -force-gfx-mt ;;
    window-gl) echo -force-opengl ;;
  esac
}
work=$(mktemp -d "$6/corpus-$game.XXXXXX")
collector_pid=""
. "$here/x-server.sh"
trap '[ -n "$collector_pid" ] && kill "$collector_pid" 2>/dev/null
for server in $x_servers; do kill "$server" 2>/dev/null; done; rm -rf "$work"' EXIT
root=$(cd "$here/.." && pwd)
facts="$root/Samples/Corpus/$game/picture.txt"
guest_log="$root/Samples/Corpus/$game/expected-guest.log"
# session_steps <session>: the steps of the session's window runs, or nothing.
session_steps() {
  local own="$root/Samples/Corpus/$game/input-$1.txt"
  if [ -f "$own" ]; then echo "$own"; elif [ -f "$root/Samples/Corpus/$game/input.txt" ]; then echo "$root/Samples/Corpus/$game/input.txt"; fi
}
failures=0
steps_failed=""
fact_names=()
fact_least=()
fail() { echo "FAIL $1"; [ -f "${2:-}" ] && cat "$2"; failures=$((failures + 1)); }

[ -d "$data" ] || { echo "FAIL no data folder $data"; exit 1; }

# The collector's stand-in, serving past the entry's own time limit (it
# stops with the check); its port once it listens, waited for up to 60 s.
collector_url=""
if [ -f "$root/Samples/Corpus/$game/collector.py" ]; then
  python3 "$root/Samples/Corpus/$game/collector.py" "$work/collector.port" 300 "$data" >"$work/collector.log" 2>&1 &
  collector_pid=$!
  waited=0
  until [ -s "$work/collector.port" ] || [ "$waited" -ge 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  [ -s "$work/collector.port" ] || { echo "FAIL $game: the collector did not start: $(cat "$work/collector.log")"; exit 1; }
  collector_url="http://127.0.0.1:$(cat "$work/collector.port")"
fi

# A port of 127.0.0.1 no one holds, for a game of two peers: the system's
# pick, let go for the host to take (two checks at once get two ports). It
# is free for a stream too, with nothing of an earlier run's connections
# waiting on it, since a host may listen on both (a web socket host beside
# the transport's).
free_port() {
  python3 -c 'import socket
for attempt in range(100):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    t = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        t.bind(("127.0.0.1", port))
    except OSError:
        continue
    finally:
        t.close()
        s.close()
    print(port)
    break'
}

# The guest of a two-peer run: started in batch mode once the host's log
# says the game started (at most 60 s), judged once it ends.
# start_guest <name> <host log> <port>; sets guest_pid.
start_guest() {
  local name=$1 host_log=$2 port=$3 waited=0
  until grep -q "^$game started" "$host_log" 2>/dev/null || [ "$waited" -ge 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  HOME="$work/home-$name" SDL_AUDIODRIVER=dummy \
    timeout -s KILL 90 "$player" -batchmode -datafolder "$data" -corpus-peer join -corpus-port "$port" \
    >"$work/$name.log" 2>&1 </dev/null &
  guest_pid=$!
}

# play <way> <session> [player options...]
play() {
  local way=$1 session=$2 name="$1-$2"
  shift 2
  local log="$work/$name.log" status verdict steps peer=() port="" guest_pid="" collector=()
  steps=$(session_steps "$session")
  if [ -n "$steps" ] && [ "$way" != batch ] && [ -n "$steps_failed" ]; then
    fail "$game $name: not played: the input's steps failed in $steps_failed"
    return
  fi
  if [ -f "$guest_log" ]; then
    port=$(free_port)
    peer=(-corpus-peer host -corpus-port "$port")
  fi
  [ -n "$collector_url" ] && collector=(-corpus-collector "$collector_url/$way")
  HOME="$work/home-$way" SDL_AUDIODRIVER=dummy \
    timeout -s KILL 90 "$player" "$@" "${peer[@]}" "${collector[@]}" -datafolder "$data" -corpus-screenshot "$work/$name.png" >"$log" 2>&1 </dev/null &
  local pid=$!
  [ -n "$port" ] && start_guest "guest-$name" "$log" "$port"
  # A game a player plays with the pointer or the keys gets its steps in a
  # window. Steps that failed leave a game waiting for what never comes (a
  # paused game runs no frames to give up in): the check ends that run with
  # the steps' line and plays no window run after it.
  if [ -n "$steps" ] && [ "$way" != batch ]; then
    if ! python3 "$here/x11-input-steps.py" "$pid" "$log" "$steps" 60 >"$work/$name.input" 2>&1; then
      steps_failed=$name
      # timeout hands the signal on; the player quits on it in every state.
      kill -TERM "$pid" 2>/dev/null
      fail "$game $name: the input's steps: $(cat "$work/$name.input")"
    fi
  fi
  wait "$pid"
  status=$?
  if [ -n "$guest_pid" ]; then
    wait "$guest_pid"
    local guest_status=$?
    local guest_verdict
    if ! guest_verdict=$(python3 "$here/check-corpus-log.py" "$work/guest-$name.log" "$guest_status" "$root" "$game" \
      "$session" guest); then
      fail "$game guest of $name: $guest_verdict" "$work/guest-$name.log"
    else
      [ -n "$guest_verdict" ] && echo "$guest_verdict" | sed "s/^/note $game guest of $name: /"
      echo "ok   $game guest of $name"
    fi
  fi
  if ! verdict=$(python3 "$here/check-corpus-log.py" "$log" "$status" "$root" "$game" "$session" "$way"); then
    fail "$game $name: $verdict" "$log"
    return
  fi
  [ -n "$verdict" ] && echo "$verdict" | sed "s/^/note $game $name: /"
  echo "ok   $game $name"
}

# The batch runs, which draw nothing and wait for their frames' pace most of
# the time (a song game's 4 s of frames take a fifth of that in CPU time),
# play beside the windows, each session after the one before in its home.
(
  failures=0
  for session in $(seq 1 "$sessions"); do
    play batch "$session" -batchmode
  done
  echo "$failures" >"$work/batch-failures"
) >"$work/batch.txt" 2>&1 &
batch_runs=$!
# The other window ways go side by side with the direct one, each on an X
# server of the check's own, each session after the one before in its home;
# a way that gets no server of its own plays after the direct one.
entry_display=${DISPLAY:-}
side_pids=()
side_started=()
serial_ways=()
for way in "${side_ways[@]}"; do
  if start_x_server built-ins; then
    way_display=$DISPLAY
    export DISPLAY=$entry_display
    (
      failures=0
      export DISPLAY=$way_display
      for session in $(seq 1 "$sessions"); do
        play "$way" "$session" "$(way_option "$way")"
      done
      echo "$failures" >"$work/$way-failures"
    ) >"$work/$way.txt" 2>&1 &
    side_pids+=($!)
    side_started+=("$way")
  else
    serial_ways+=("$way")
  fi
done
[ ${#serial_ways[@]} -eq 0 ] ||
  echo "note $game: no X server of their own, ${serial_ways[*]} play after the direct window"
for session in $(seq 1 "$sessions"); do
  play window "$session"
  for way in "${serial_ways[@]}"; do
    play "$way" "$session" "$(way_option "$way")"
  done
done
for index in "${!side_pids[@]}"; do
  way=${side_started[$index]}
  wait "${side_pids[$index]}"
  cat "$work/$way.txt"
  failures=$((failures + $(cat "$work/$way-failures" 2>/dev/null || echo 1)))
done
wait "$batch_runs"
cat "$work/batch.txt"
failures=$((failures + $(cat "$work/batch-failures" 2>/dev/null || echo 1)))

# The same picture directly and in each other window way (the render
# thread's, the legacy device's), each showing more than the clear colour.
questions=
compared=()
way_words() {
  case "$1" in
    window-mt) echo "through the render thread" ;;
    window-gl) echo "on the legacy OpenGL device" ;;
  esac
}
for session in $(seq 1 "$sessions"); do
  direct="$work/window-$session.png"
  [ -f "$direct" ] || fail "$game: no screenshot $(basename "$direct")"
  for way in "${side_ways[@]}"; do
    other="$work/$way-$session.png"
    [ -f "$other" ] || fail "$game: no screenshot $(basename "$other")"
    [ -f "$direct" ] && [ -f "$other" ] || continue
    questions+="scene	$other"$'\n'"difference	$direct	$other"$'\n'
    questions+="checksum	$direct"$'\n'"checksum	$other"$'\n'
    compared+=("$session $way")
  done
done
# Then the game's own facts of each picture: its session's, or the game's.
fact_questions=
for png in "$work"/window-*.png; do
  [ -f "$png" ] || continue
  shot=$(basename "$png" .png)
  own="$root/Samples/Corpus/$game/picture-${shot##*-}.txt"
  session_facts=$facts
  [ -f "$own" ] && session_facts=$own
  [ -f "$session_facts" ] || continue
  while IFS=$'\t' read -r kind x0 y0 x1 y1 low high least what; do
    case "$kind" in ''|'#'*) continue ;; esac
    fact_questions+="$kind	$png	$x0	$y0	$x1	$y1	$low	$high"$'\n'
    fact_names+=("$shot: $what (at least $least)")
    fact_least+=("$least")
  done <"$session_facts"
done
if [ -n "$questions" ]; then
  answers=$(printf '%s' "$questions" | python3 "$here/png-probe.py" many)
  index=0
  while read -r scene && read -r difference && read -r grid && read -r other_grid; do
    session=${compared[$index]% *} words=$(way_words "${compared[$index]#* }")
    awk -v s="${scene%% *}" 'BEGIN { exit !(s + 0 >= 0.01) }' ||
      fail "$game session $session: the window $words shows only its clear colour ($scene)"
    awk -v d="$difference" -v a="$grid" -v b="$other_grid" 'BEGIN {
      if (d == "size" || length(a) != length(b)) exit 1
      for (i = 1; i <= length(a); i++) {
        x = index("0123456789abcdef", substr(a, i, 1)) - index("0123456789abcdef", substr(b, i, 1))
        if (x > 1 || x < -1) exit 1
      }
      exit !(d + 0 <= 1) }' &&
      echo "ok   $game session $session: the same picture $words" ||
      fail "$game session $session: the picture $words differs (mean $difference, grids $grid $other_grid)"
    index=$((index + 1))
  done <<<"$answers"
fi
if [ -n "$fact_questions" ]; then
  index=0
  while read -r share; do
    awk -v s="$share" -v l="${fact_least[$index]}" 'BEGIN { exit !(s + 0 >= l + 0) }' &&
      echo "ok   $game ${fact_names[$index]}" || fail "$game ${fact_names[$index]}: share $share"
    index=$((index + 1))
  done < <(printf '%s' "$fact_questions" | python3 "$here/png-probe.py" many)
fi

[ "$failures" -eq 0 ]
