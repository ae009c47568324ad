#!/usr/bin/env bash
# Runs the player in a window (under Xvfb with Mesa's software renderer) on
# the sample with bad screen sizes: a size the device
# cannot draw is refused before it is used or stored, a stored one is
# forgotten with a line, and sizes below the minimum say they are ignored.
#   check-player-window-faults.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                                 <Assembly-CSharp.dll> <framework folder> <scratch folder>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" player-window-faults "$@"

build_sample "$work/quits" -quit-after 1 || { echo "FAIL making the sample"; exit 1; }
export HOME="$work/home"
mkdir -p "$HOME"
preferences() { cat "$HOME"/.config/norvo/*/prefs.json 2>/dev/null; }

# run <name> <player options...>: the sample that quits after a second, in
# its window; must end with exit code 0 within 60 s. Sets log.
run() {
  local name=$1
  shift
  log="$work/$name.log"
  timeout -s KILL 60 "$player" -force-glcore -datafolder "$work/quits" "$@" >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  grep -q "^Spinner started$" "$log" || { fail "$name: the game did not start" "$log"; return 1; }
}

# has_lines <name> <line...>: each line whole in the log.
has_lines() {
  local name=$1 line
  shift
  for line in "$@"; do
    grep -qxF "$line" "$log" || { fail "$name: no line '$line'" "$log"; return 1; }
  done
  echo "ok   $name"
}

if run "size too large" -screen-width 100000 -screen-height 100000; then
  has_lines "size too large" \
    "Ignoring -screen-width 100000: larger than 16384, the largest the graphics device draws" \
    "Ignoring -screen-height 100000: larger than 16384, the largest the graphics device draws"
  case "$(preferences)" in
    *100000*) fail "size too large: stored in the preferences: $(preferences)" ;;
    *'"Screenmanager Resolution Width":640'*) echo "ok   size too large: the window's own size stored" ;;
    *) fail "size too large: preferences $(preferences)" ;;
  esac
fi

# A size an earlier run stored (as the player before this check did).
python3 - "$HOME" <<'PY'
import glob, json, sys
path = glob.glob(sys.argv[1] + '/.config/norvo/*/prefs.json')[0]
values = json.load(open(path))
values['Screenmanager Resolution Width'] = values['Screenmanager Resolution Height'] = 100000
json.dump(values, open(path, 'w'))
PY
file=$(ls "$HOME"/.config/norvo/*/prefs.json)
if run "stored size too large"; then
  has_lines "stored size too large" \
    "Ignoring the stored window size 100000 x 100000 ($file): larger than 16384, the largest the graphics device draws; the game's default size is used"
  case "$(preferences)" in
    *100000*) fail "stored size too large: still stored: $(preferences)" ;;
  esac
fi

if run "sizes below the minimum" -screen-width 0 -screen-height abc -screen-quality -1; then
  has_lines "sizes below the minimum" \
    "Ignoring -screen-width 0: the width is a whole number of at least 300" \
    "Ignoring -screen-height abc: the height is a whole number of at least 200" \
    "Ignoring -screen-quality -1: the quality level is a whole number of at least 1"
fi
if run "negative size" -screen-width -1; then
  has_lines "negative size" "Ignoring -screen-width -1: the width is a whole number of at least 300"
fi

[ "$failures" -eq 0 ]
