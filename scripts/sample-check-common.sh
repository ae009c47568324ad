# Sourced by the sample checks: their arguments, a scratch folder removed on
# exit, the failure counter, a sample builder call, an X server of the
# check's own and lanes of cases on servers or in homes of their own, the sanitizer, script
# exception and unsupported shader checks, the check of the log's error and
# warning entries, the check that no thread outlived the player's exit, a
# check of lines in order, a comparison of numbers, waits on a player run in the background, cases
# run beside the ones that follow, and the bytes of a data archive to damage.
#   . sample-check-common.sh <name> <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                            <Assembly-CSharp.dll> <framework folder> <scratch folder>
set -u
player=$2
builder=$3
sources=$4
managed=$5
scripts=$6
framework=$7
mkdir -p "$8"
work=$(mktemp -d "$8/$1.XXXXXX")
# The X servers of the check's own (start_x_server) end with it.
trap 'for server in $x_servers; do kill "$server" 2>/dev/null; done; rm -rf "$work"' EXIT
failures=0
loose_files="globalgamemanagers globalgamemanagers.assets level0 sharedassets0.assets"
# The playground's annex scene and Resources file, packed with the rest.
playground_annex_files="level1 sharedassets1.assets resources.assets"
# sanitizer_clean <log>: no sanitizer report in the player's log.
sanitizer_clean() { ! grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$1"; }
# threads_ended <log>: the player left none of its threads running at its
# exit, which destroys what they use (on a busy machine: a sanitizer report
# or a hang).
threads_ended() { ! grep -q "^The process ends with [0-9]* of its threads still running$" "$1"; }
# no_script_exception <log>: no exception a script left uncaught (the player
# logs each as "<Type>Exception: <message>"); prints the first one.
no_script_exception() { ! grep -m1 -E "^[A-Za-z_][A-Za-z0-9_.]*Exception: " "$1"; }
# no_unsupported_shader <log>: no shader the device could not run; prints the
# first line that names one.
no_unsupported_shader() { ! grep -m1 "Shader Unsupported" "$1"; }
# log_clean <log>: no error or warning entry in the player's log beyond the
# samples' allowed list; prints the entries that are not allowed.
log_kinds_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
log_clean() {
  python3 "$log_kinds_here/player-log-kinds.py" check "$1" "$log_kinds_here/.." "$log_kinds_here/sample-log-allowed.txt"
}
# player_executable_of <norvo-player>: the player's own executable, which
# the launcher norvo-player starts in its place (libexec/ of its tree): the
# one valgrind and ldd look at and a running player's /proc exe link names.
player_executable_of() {
  local launcher
  launcher=$(readlink -f "$1")
  printf '%s\n' "$(dirname "$(dirname "$launcher")")/libexec/norvo-player"
}
fail() { echo "FAIL $1"; [ -f "${2:-}" ] && cat "$2"; failures=$((failures + 1)); }
# at_least <a> <b>: true when the number a is at least b; false when either
# is no number (an empty or failed reading). In awk: the checks compare many
# readings, and an interpreter's start for each one adds up.
at_least() {
  awk -v a="$1" -v b="$2" 'function number(v) { return v ~ /^[ \t]*[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?[ \t]*$/ }
    BEGIN { exit !(number(a) && number(b) && a + 0 >= b + 0) }'
}

# missing_in_order <log>: true when every line of stdin is in the log (as
# part of a line or across lines), each after the one before; else prints
# the first that is not and is false.
missing_in_order() {
  local remaining line
  remaining=$(cat "$1")
  while IFS= read -r line; do
    case "$remaining" in
      *"$line"*) remaining=${remaining#*"$line"} ;;
      *) printf '%s\n' "$line"; cat >/dev/null; return 1 ;;
    esac
  done
}

# in_background <tag> <command...>: runs a case (a command and the lines it reads
# on stdin) in the background beside the cases that follow, for a case that
# mostly waits (a grace time, a frame pace, valgrind's slow run); its output
# and failures come at the next join_background. The case's own bounds stay as
# they are. A case that starts cases beside of its own waits for them.
background_cases=()
in_background() {
  local tag=$1 lines
  shift
  lines=$(cat)
  (
    failures=0
    background_cases=()
    "$@" <<<"$lines"
    join_background
    echo "$failures" >"$work/background-$tag.failures"
  ) >"$work/background-$tag.txt" 2>&1 &
  background_cases+=("$tag:$!")
}
# join_background: waits for the cases started beside, prints what each said in
# the order they started and adds their failures.
join_background() {
  local entry tag
  for entry in "${background_cases[@]}"; do
    tag=${entry%%:*}
    wait "${entry#*:}"
    cat "$work/background-$tag.txt"
    failures=$((failures + $(cat "$work/background-$tag.failures" 2>/dev/null || echo 1)))
  done
  background_cases=()
}

# build_sample <folder> <builder options...>
build_sample() {
  local folder=$1
  shift
  "$builder" "$folder" -sources "$sources" -managed "$managed" -scripts "$scripts" -framework "$framework" "$@"
}

# start_x_server <font path> (scripts/x-server.sh): an X server of the check's own.
. "$(dirname "${BASH_SOURCE[0]}")/x-server.sh"

# in_lane <lane> <command...>: runs the command beside the rest
# (in_background) on an X server of the lane's own, the check's display
# left as it was; its output and failures come at join_background.
in_lane() {
  local lane=$1 display own=${DISPLAY:-}
  shift
  start_x_server built-ins || { fail "$lane: no X server could be started"; return 1; }
  display=$DISPLAY
  export DISPLAY=$own
  DISPLAY=$display in_background "$lane" "$@" </dev/null
}

# in_home_lane <lane> <command...>: runs the command beside the rest
# (in_background) with a HOME of the lane's own, so players side by side
# share no preferences or logs; its output and failures come at
# join_background.
in_home_lane() {
  local lane=$1
  shift
  mkdir -p "$work/home-$lane"
  HOME="$work/home-$lane" in_background "$lane" "$@" </dev/null
}

# wait_for_line <log> <pid> <pattern>: true once the log has a line matching
# the pattern (grep -E); false when the process ended first or 60 s passed.
wait_for_line() {
  for _ in $(seq 1 600); do
    grep -qE "$3" "$1" && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# wait_for_end <pid> <seconds>: true when the process ended within them, its
# exit status then in end_status; otherwise it is killed.
wait_for_end() {
  for _ in $(seq 1 $(($2 * 10))); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      end_status=$?
      return 0
    fi
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
  wait "$1"
  return 1
}

# damage_points <data.norvo3d>: the archive's one block, LZ4, follows its
# header and block table. Prints the offsets of the block's first byte (its
# first token) and of a match offset's high byte past the block's middle:
# flipped, that offset reaches before the block's start. A flipped literal
# byte (a float, a letter) still reads as valid data, which the format keeps
# no checksum to tell.
damage_points() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
pos = data.index(b'\0') + 1 + 4          # signature, format version
for _ in range(2):                       # the two version texts
    pos = data.index(b'\0', pos) + 1
pos += 8                                 # the archive's size
compressed_table, _, flags = struct.unpack('>III', data[pos:pos + 12])
table = data[pos + 12:pos + 12 + compressed_table]
first = pos + 12 + compressed_table
if flags & 0x3f != 0 or struct.unpack('>I', table[16:20])[0] != 1:
    sys.exit('not one block after an uncompressed block table')
stored, block_flags = struct.unpack('>IH', table[24:30])
if block_flags & 0x3f not in (2, 3):
    sys.exit('the block is not LZ4')
block = data[first:first + stored]

def length(at, value):
    # A nibble of 15 goes on in bytes until one is below 255.
    if value == 15:
        while True:
            value += block[at]
            at += 1
            if block[at - 1] != 255:
                break
    return at, value

at = 0
while True:
    token = block[at]
    at, literals = length(at + 1, token >> 4)
    at += literals
    if at >= len(block):
        sys.exit('no match past the block\'s middle')
    if at >= len(block) // 2:
        break
    at, _ = length(at + 2, token & 15)
print(first, first + at + 1)
PY
}

# flip_byte <file> <offset>: the byte at the offset inverted.
flip_byte() {
  python3 -c "import sys; p, o = sys.argv[1], int(sys.argv[2]); b = bytearray(open(p, 'rb').read()); b[o] ^= 0xFF; open(p, 'wb').write(b)" "$1" "$2"
}
