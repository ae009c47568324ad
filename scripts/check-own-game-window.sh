#!/usr/bin/env bash
# Runs a small game of one's own in a window (under Xvfb with Mesa's
# software renderer): its screenshot lands in a folder whose name holds any
# byte but '/' and NUL, and shows the cube; the built-in primitives are drawn.
#   check-own-game-window.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                            <the cube's Assembly-CSharp.dll> <framework folder> <scratch folder>
#                            <Assembly-CSharp.dll of the own game check>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" own-game-window "$@"
own_game_scripts=$8
export HOME="$work/home"
mkdir -p "$HOME"

# window_run <name> <data folder> <player options...>: the game in its
# window on the OpenGL core device; must end by itself with exit code 0
# within 60 s, cleanly. Sets log.
window_run() {
  local name=$1 game=$2
  shift 2
  log="$work/$name.log"
  timeout -s KILL 60 "$player" -force-glcore -datafolder "$game" "$@" >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  threads_ended "$log" || { fail "$name: threads left running at the exit" "$log"; return 1; }
  log_clean "$log" >"$work/kinds" || { fail "$name: entries the log may not hold" "$work/kinds"; return 1; }
}

# has_cube <name> <png>: the screenshot is there and shows the cube.
has_cube() {
  if [ ! -s "$2" ]; then
    fail "$1: no screenshot" "$log"
  elif ! at_least "$(python3 "$here/png-probe.py" scene "$2" | cut -d' ' -f1)" 0.01; then
    fail "$1: the screenshot shows no cube" "$log"
  else
    echo "ok   $1"
  fi
}

# A screenshot into a folder whose name holds a backslash, starts with a
# dash, holds a line break, is not UTF-8 or is UTF-8 beyond ASCII: named by
# the game's stored path (which a name not UTF-8 cannot be) and by a path
# its script makes from Application.dataPath.
names=('Games\Spin' '-Spin' $'Spin\nGame' $'caf\xe9' 'Spielstände')
labels=("a backslash" "a leading dash" "a line break" "not UTF-8" "UTF-8 beyond ASCII")
for i in "${!names[@]}"; do
  folder="$work/names/${names[$i]}"
  mkdir -p "$folder"
  name="screenshot into a folder whose name holds ${labels[$i]}"
  case ${labels[$i]} in *UTF-8*) name="screenshot into a folder whose name is ${labels[$i]}" ;; esac
  if [ "${labels[$i]}" != "not UTF-8" ]; then
    if ! build_sample "$folder/Stored" -quit-after 0.5 -screenshot "$folder/shot.png" -screenshot-after 0.2 \
      >"$work/build.log" 2>&1; then
      fail "$name: the builder" "$work/build.log"
    elif window_run "$name, by a stored path" "$folder/Stored"; then
      has_cube "$name, by a stored path" "$folder/shot.png"
    fi
  fi
  if ! scripts=$own_game_scripts build_sample "$folder/Data" >"$work/build.log" 2>&1; then
    fail "$name: the builder" "$work/build.log"
  elif OWN_GAME_PROBE=screenshot window_run "$name, through dataPath" "$folder/Data"; then
    has_cube "$name, through dataPath" "$folder/Data/shot.png"
  fi
done

# The built-in primitives drawn: each shows where the script says it is on
# the screen (not the clear colour round that point), and a batch run of the
# same game gives the same screen, aspect and points.
if scripts=$own_game_scripts build_sample "$work/primitives" >"$work/build.log" 2>&1; then
  HOME="$work/home-batch" OWN_GAME_PROBE=primitives timeout -s KILL 60 "$player" -batchmode \
    -datafolder "$work/primitives" >"$work/primitives-batch.log" 2>&1 </dev/null
  if OWN_GAME_PROBE=primitives OWN_GAME_SHOT="$work/primitives.png" window_run "primitives" "$work/primitives"; then
    window_lines=$(grep "^Own game: " "$log")
    batch_lines=$(grep "^Own game: " "$work/primitives-batch.log")
    if [ -z "$window_lines" ] || [ "$window_lines" != "$batch_lines" ]; then
      fail "primitives: the batch run's screen differs from the window's: '$batch_lines'" "$log"
    elif [ ! -s "$work/primitives.png" ]; then
      fail "primitives: no screenshot" "$log"
    else
      height=$(sed -n 's/^Own game: screen [0-9]* x \([0-9]*\),.*/\1/p' "$log")
      unseen=""
      while read -r type x y; do
        row=$((height - 1 - y))
        clear=$(python3 "$here/png-probe.py" share "$work/primitives.png" $((x - 3)) $((row - 3)) $((x + 3)) $((row + 3)) \
          20,24,36 34,38,50)
        at_least 0.2 "$clear" || unseen="$unseen $type"
      done < <(sed -n 's/^Own game: \([A-Za-z]*\) extents .*, at \([0-9]*\) \([0-9]*\) on the screen$/\1 \2 \3/p' "$log")
      [ -z "$unseen" ] && echo "ok   every primitive drawn where the script placed it, the batch screen the window's" ||
        fail "primitives not drawn:$unseen" "$log"
    fi
  fi
else
  fail "primitives: the builder" "$work/build.log"
fi

[ "$failures" -eq 0 ]
