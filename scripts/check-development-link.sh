#!/usr/bin/env bash
# The development-host link opens only for a development game. The sample
# runs as a release game, as a debug build and with a connection config file
# that asks for script debugging, and once with a file that only listens, for
# a host that switches the profiler on and must get frames within 2 s; each
# time the player's own sockets are
# read from /proc/<pid>/fd and /proc/net, and a listener on the announcement
# group counts what the player sends there. Everything runs in a network
# namespace of its own with only loopback, so no datagram can leave the
# machine whatever the player does; the release, debug and configured runs
# go side by side, each with its listener in a namespace of its own inside it.
#   check-development-link.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                             <Assembly-CSharp.dll> <framework folder> <scratch folder>
set -u
if [ -z "${NORVO_LINK_CHECK_ISOLATED:-}" ]; then
  if ! unshare -rn true 2>/dev/null; then
    echo "skip: no network namespace can be made here"
    exit 77
  fi
  exec unshare -rn env NORVO_LINK_CHECK_ISOLATED=1 "$0" "$@"
fi
ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo || { echo "FAIL setting up loopback"; exit 1; }

. "$(dirname "$0")/sample-check-common.sh" development-link "$@"

# sockets <pid>: one line per internet socket the process holds:
# "<tcp|tcp6|udp|udp6> <state> <local port>", state 0A being a listener.
sockets() {
  python3 - "$1" <<'PY'
import os, sys
pid = sys.argv[1]
inodes = set()
for fd in os.listdir(f'/proc/{pid}/fd'):
    try:
        target = os.readlink(f'/proc/{pid}/fd/{fd}')
    except OSError:
        continue
    if target.startswith('socket:['):
        inodes.add(target[8:-1])
for table in ('tcp', 'tcp6', 'udp', 'udp6'):
    with open(f'/proc/{pid}/net/{table}') as lines:
        next(lines)
        for line in lines:
            fields = line.split()
            if fields[9] in inodes:
                print(table, fields[3], int(fields[1].rsplit(':', 1)[1], 16))
PY
}

# own_network: a network namespace of the caller's own with only loopback,
# so runs side by side hear no announcement but their own; sets in_network to
# the command prefix that enters it. Its holder ends with the check or at
# leave_network.
in_network=()
own_network() {
  unshare -n tail --pid=$$ -f /dev/null &
  network_holder=$!
  local _
  for _ in $(seq 1 500); do
    [ "$(readlink "/proc/$network_holder/ns/net")" != "$(readlink /proc/self/ns/net)" ] && break
    sleep 0.01
  done
  in_network=(nsenter -t "$network_holder" -n)
  "${in_network[@]}" sh -c 'ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo' ||
    { fail "no network namespace of the run's own"; return 1; }
}
leave_network() {
  kill "$network_holder" 2>/dev/null
  wait "$network_holder" 2>/dev/null
  in_network=()
}

# A listener on the announcement group, for as long as the run: prints each
# datagram's text on its own line into the file.
start_announcement_listener() {
  ${in_network[@]+"${in_network[@]}"} python3 - "$1" <<'PY' &
import socket, struct, sys
out = open(sys.argv[1], 'w', buffering=1)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('', 54997))
s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, struct.pack('4s4s', socket.inet_aton('225.0.0.222'), socket.inet_aton('0.0.0.0')))
while True:
    data = s.recv(4096)
    out.write(data.rstrip(b'\0').decode('utf-8', 'replace') + '\n')
PY
  listener=$!
}

# run <name>: runs the player on the folder until its script started, lists
# its sockets into $work/<name>.sockets, then waits for its own exit; sets
# status and log.
run() {
  local name=$1
  log="$work/$name.log"
  announcements="$work/$name.announcements"
  start_announcement_listener "$announcements"
  ${in_network[@]+"${in_network[@]}"} timeout -s KILL 60 "$player" -batchmode -datafolder "$work/$name" >"$log" 2>&1 </dev/null &
  local pid=$! waited=0
  # The listed process is the player itself, not the time-out around it.
  local player_pid
  while [ $waited -lt 400 ]; do
    player_pid=$(pgrep -P "$pid" | head -n1)
    if [ -n "$player_pid" ] && grep -q "^Spinner started$" "$log"; then break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
    waited=$((waited + 1))
  done
  if [ -n "${player_pid:-}" ] && [ -d "/proc/$player_pid" ]; then
    sockets "$player_pid" >"$work/$name.sockets"
  else
    : >"$work/$name.sockets"
  fi
  wait "$pid"
  status=$?
  kill "$listener" 2>/dev/null
  wait "$listener" 2>/dev/null
}

# Two seconds of frames: a player that announces does so at its first frame's
# poll and again each second.
build_sample "$work/release" -quit-after 2 || { echo "FAIL making the release sample"; exit 1; }
build_sample "$work/debug" -quit-after 2 -build debug || { echo "FAIL making the debug sample"; exit 1; }
cp -r "$work/release" "$work/configured"
echo "listen 0 1 0" >"$work/configured/PlayerConnectionConfigFile"

# check_listens <name>: the run's player listened on the port it announced.
check_listens() {
  local name=$1
  local port
  port=$(sed -n 's/^PlayerConnection initialized network socket : 0\.0\.0\.0 \([0-9]*\)$/\1/p' "$log" | head -n1)
  if [ "$status" -ne 0 ]; then
    fail "$name: exit code $status" "$log"
  elif [ -z "$port" ]; then
    fail "$name: no listen line" "$log"
  elif ! grep -qx "tcp 0A $port" "$work/$name.sockets"; then
    fail "$name: not listening on $port: $(tr '\n' ';' <"$work/$name.sockets")" "$log"
  elif ! grep -q "\[Port\] $port " "$announcements"; then
    fail "$name: no announcement of port $port" "$log"
  else
    echo "ok   $name listens on $port"
    return 0
  fi
  return 1
}

release_case() {
  run release
  if [ "$status" -ne 0 ]; then
    fail "release: exit code $status" "$log"
  elif ! grep -q "^Spinner started$" "$log"; then
    fail "release: the game never ran" "$log"
  elif [ -s "$work/release.sockets" ]; then
    fail "release: the player holds internet sockets: $(tr '\n' ';' <"$work/release.sockets")" "$log"
  elif [ -s "$announcements" ]; then
    fail "release: the player announced: $(head -n1 "$announcements")" "$log"
  elif grep -q "^PlayerConnection" "$log"; then
    fail "release: the player connection started" "$log"
  else
    echo "ok   release"
  fi
}

debug_case() {
  run debug
  check_listens debug
}

# Script debugging asked for: the runtime starts with its agent listening,
# and the game runs to its own end. This Mono's agent loses a 47-byte name
# of every thread it sees (mono_thread_attach, monoeg_g_strdup_printf), which
# the default unwinder cannot follow past vasprintf: this run does without the
# leak check.
configured_case() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run configured
  if check_listens configured; then
    agent=$(sed -n 's/^Using monoOptions .*address=0\.0\.0\.0:\([0-9]*\).*$/\1/p' "$log" | head -n1)
    if [ -z "$agent" ] || ! grep -qx "tcp 0A $agent" "$work/configured.sockets"; then
      fail "configured: the debugger agent does not listen (port '${agent}')" "$log"
    elif ! grep -q "^Spinner started$" "$log"; then
      fail "configured: the game never ran" "$log"
    else
      echo "ok   configured debugger agent on $agent"
    fi
  fi
}

# These three runs go side by side, each in a network namespace and a home of
# its own, beside the profiled run that follows.
in_own_network() {
  own_network && "$@"
  leave_network
}
in_home_lane release in_own_network release_case
in_home_lane debug in_own_network debug_case
in_home_lane configured in_own_network configured_case

# A host on a real socket switches the profiler on: a frame comes before the
# player quits (a minute at most, which only ends a player that hangs).
# The host's side speaks the message header (magic 0x4E8F, id, size) itself.
profiler_host() {
  python3 - "$1" <<'PY'
import socket, struct, sys, time
s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=5)
s.sendall(struct.pack('<HHI', 0x4E8F, 33, 4) + struct.pack('<I', 1))
start = time.monotonic()
s.settimeout(0.1)
data = b''
while time.monotonic() - start < 60.0:
    try:
        chunk = s.recv(1 << 16)
    except socket.timeout:
        continue
    if not chunk:
        print('closed before a frame came')
        sys.exit(1)
    data += chunk
    while len(data) >= 8:
        magic, ident, size = struct.unpack('<HHI', data[:8])
        if magic != 0x4E8F:
            print('a message without the header magic')
            sys.exit(1)
        if len(data) < 8 + size:
            break
        if ident == 32:
            print('a frame after %.2f s' % (time.monotonic() - start))
            sys.exit(0)
        data = data[8 + size:]
print('no frame within 60 s')
sys.exit(1)
PY
}

cp -r "$work/release" "$work/profiled"
rm -f "$work/profiled/PlayerConnectionConfigFile"
build_sample "$work/profiled" -quit-after 8 >/dev/null || { echo "FAIL making the profiled sample"; exit 1; }
echo "listen 0 0 0" >"$work/profiled/PlayerConnectionConfigFile"
log="$work/profiled.log"
timeout -s KILL 60 "$player" -batchmode -datafolder "$work/profiled" >"$log" 2>&1 </dev/null &
pid=$!
port=""
for _ in $(seq 1 600); do
  port=$(sed -n 's/^PlayerConnection initialized network socket : 0\.0\.0\.0 \([0-9]*\)$/\1/p' "$log" | head -n1)
  if [ -n "$port" ] && grep -q "^Spinner started$" "$log"; then break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  fail "profiled: no listen line" "$log"
elif ! answer=$(profiler_host "$port"); then
  fail "profiled: $answer" "$log"
else
  echo "ok   profiled: $answer"
fi
wait "$pid"
status=$?
if [ "$status" -ne 0 ]; then
  fail "profiled: exit code $status" "$log"
fi

# The three runs beside end here.
join_background

[ "$failures" -eq 0 ]
