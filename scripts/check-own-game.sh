#!/usr/bin/env bash
# Runs the cube with a script of one's own (Samples/SpinningCube/Checks/
# OwnGameSpinner.cs) as a new user's small game meets the player in its
# first minutes: each case is one probe of the script, and must end on its
# own with its exit code and the script's lines in order.
#   check-own-game.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                     <Assembly-CSharp.dll of the check> <framework folder> <scratch folder>
. "$(dirname "$0")/sample-check-common.sh" own-game "$@"

build_sample "$work/game" || { echo "FAIL making the game"; exit 1; }

# probe_case <name> <exit code> <data folder, or "" for none given> <probe>
# [VAR=value...], then the lines expected in order on stdin: the run must end within 60 s with that
# code, no sanitizer report, no thread left running and no error or warning
# entry the samples' list does not allow.
probe_case() {
  local name=$1 code=$2 game=$3 probe=$4 log="$work/$1.log"
  shift 4
  local started=("$player" -batchmode)
  [ -n "$game" ] && started+=(-datafolder "$game")
  env OWN_GAME_PROBE="$probe" "$@" timeout -s KILL 60 "${started[@]}" >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq "$code" ] || { fail "$name: exit code $status, expected $code" "$log"; cat >/dev/null; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; cat >/dev/null; return 1; }
  threads_ended "$log" || { fail "$name: threads left running at the exit" "$log"; cat >/dev/null; return 1; }
  log_clean "$log" >"$work/kinds" || { fail "$name: entries the log may not hold" "$work/kinds"; cat >/dev/null; return 1; }
  local remaining line
  remaining=$(cat "$log")
  while IFS= read -r line; do
    case "$remaining" in
      *"Own game: $line"*) remaining=${remaining#*"Own game: $line"} ;;
      *) fail "$name: missing (in order) 'Own game: $line'" "$log"; cat >/dev/null; return 1 ;;
    esac
  done
  echo "ok   $name"
}

# The first scene is its build-settings entry from its first frame, so the
# usual restart by its name, and a load by the path it reports, load it.
probe_case "first scene restarted by its name and path" 0 "$work/game" restart <<LINES
start 1 in 'SpinningCube' at 'Assets/SpinningCube.scene', build index 0, found by name True, by path True
start 2 in 'SpinningCube' at 'Assets/SpinningCube.scene', build index 0, found by name True, by path True
start 3 in 'SpinningCube' at 'Assets/SpinningCube.scene', build index 0, found by name True, by path True
LINES

# Application.dataPath is a folder that holds the game: the data folder
# (given or found beside the executable, loose files or the archive alone),
# and a bundle's "Contents" where the player runs inside a bundle layout.
mkdir -p "$work/game/StreamingAssets"
printf 'hello from the game' >"$work/game/StreamingAssets/hello.txt"
cp -r "$work/game" "$work/archived"
(cd "$work/archived" && rm $loose_files)
mkdir -p "$work/beside"
cp -r "$work/game" "$work/beside/Data"
ln "$player" "$work/beside/norvo-player" 2>/dev/null || cp "$player" "$work/beside/norvo-player"
mkdir -p "$work/Spin.app/Contents/MacOS"
cp -r "$work/game" "$work/Spin.app/Contents/Data"
ln "$player" "$work/Spin.app/Contents/MacOS/norvo-player" 2>/dev/null ||
  cp "$player" "$work/Spin.app/Contents/MacOS/norvo-player"
probe_case "dataPath of a data folder given" 0 "$work/game" folders OWN_GAME_FILE=StreamingAssets/hello.txt <<LINES
dataPath '$work/game': reads 'hello from the game', the game's files listed True
streamingAssetsPath '$work/game/StreamingAssets': reads 'hello from the game'
LINES
probe_case "dataPath of the archive alone" 0 "$work/archived" folders OWN_GAME_FILE=StreamingAssets/hello.txt <<LINES
dataPath '$work/archived': reads 'hello from the game', the game's files listed True
LINES
player="$work/beside/norvo-player" probe_case "dataPath of the data folder beside the executable" 0 "" folders \
  OWN_GAME_FILE=StreamingAssets/hello.txt <<LINES
dataPath '$work/beside/Data': reads 'hello from the game', the game's files listed True
LINES
player="$work/Spin.app/Contents/MacOS/norvo-player" probe_case "dataPath inside a bundle" 0 "" folders \
  OWN_GAME_FILE=Data/StreamingAssets/hello.txt <<LINES
dataPath '$work/Spin.app/Contents': reads 'hello from the game', the game's files listed False, 2 entries
streamingAssetsPath '$work/Spin.app/Contents/Data/StreamingAssets': reads 'hello from the game'
LINES

[ "$failures" -eq 0 ]
