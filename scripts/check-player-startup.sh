#!/usr/bin/env bash
# Lays the player out as a person would install it and checks the start-up
# failures a missing data folder or missing settings give.
#   check-player-startup.sh <norvo-player> <scratch folder>
set -u
player=$1
scratch=$2
mkdir -p "$scratch"
work=$(mktemp -d "$scratch/player-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# The player finds its folders from its own path, so each layout gets its
# own copy (a hard link when the file system allows).
place() {
  mkdir -p "$(dirname "$1")"
  ln "$player" "$1" 2>/dev/null || cp "$player" "$1"
}

# expect <name> <exit code> <command...>, then the lines expected in order on stdin
expect() {
  local name=$1 code=$2
  shift 2
  local output status
  output=$("$@" 2>&1 </dev/null)
  status=$?
  if [ "$status" -ne "$code" ]; then
    echo "FAIL $name: exit code $status, expected $code"; echo "$output"; failures=$((failures + 1)); return
  fi
  local remaining=$output line
  while IFS= read -r line; do
    case "$remaining" in
      *"$line"*) remaining=${remaining#*"$line"} ;;
      *) echo "FAIL $name: missing (in order) '$line'"; echo "$output"; failures=$((failures + 1)); return ;;
    esac
  done
  echo "ok   $name"
}

place "$work/plain/norvo-player"
expect "no data folder" 1 "$work/plain/norvo-player" -batchmode <<'LINES'
Failed to locate data folder
LINES

place "$work/withdata/norvo-player"
mkdir -p "$work/withdata/Data"
# A data folder is one that holds the settings or the data archive.
touch "$work/withdata/Data/data.norvo3d"
cd /
expect "data folder without settings, run from elsewhere" 1 "$work/withdata/norvo-player" -BATCHMODE <<'LINES'
No GlobalGameManagers file was found, quitting player!
Failed to initialize engine
LINES
cd - >/dev/null

place "$work/Game.app/Contents/MacOS/norvo-player"
mkdir -p "$work/Game.app/Contents/Data"
touch "$work/Game.app/Contents/Data/data.norvo3d"
expect "bundle layout" 1 "$work/Game.app/Contents/MacOS/norvo-player" -batchmode <<'LINES'
No GlobalGameManagers file was found, quitting player!
Failed to initialize engine
LINES

mkdir -p "$work/chosen"
touch "$work/chosen/data.norvo3d"
expect "datafolder option" 1 "$work/plain/norvo-player" -batchmode -datafolder "$work/chosen" <<'LINES'
No GlobalGameManagers file was found, quitting player!
Failed to initialize engine
LINES

[ "$failures" -eq 0 ]
