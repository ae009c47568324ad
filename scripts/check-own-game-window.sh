#!/usr/bin/env bash
# Runs a small game of one's own in a window (under Xvfb with Mesa's
# software renderer): its screenshot lands in a folder whose name holds any
# byte but '/' and NUL, and shows the cube; the built-in primitives are drawn;
# software cursors show at the pointer.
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
  log_clean "$log" >"$log.kinds" || { fail "$name: entries the log may not hold" "$log.kinds"; return 1; }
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
# name_shots <index>: the screenshots into the folder of that name.
name_shots() {
  local i=$1 folder name
  folder="$work/names/${names[$i]}"
  mkdir -p "$folder"
  name="screenshot into a folder whose name holds ${labels[$i]}"
  case ${labels[$i]} in *UTF-8*) name="screenshot into a folder whose name is ${labels[$i]}" ;; esac
  if [ "${labels[$i]}" != "not UTF-8" ]; then
    if ! build_sample "$folder/Stored" -quit-after 0.5 -screenshot "$folder/shot.png" -screenshot-after 0.2 \
      >"$work/build-$i.log" 2>&1; then
      fail "$name: the builder" "$work/build-$i.log"
    elif window_run "$name, by a stored path" "$folder/Stored"; then
      has_cube "$name, by a stored path" "$folder/shot.png"
    fi
  fi
  if ! scripts=$own_game_scripts build_sample "$folder/Data" >"$work/build-$i.log" 2>&1; then
    fail "$name: the builder" "$work/build-$i.log"
  elif OWN_GAME_PROBE=screenshot window_run "$name, through dataPath" "$folder/Data"; then
    has_cube "$name, through dataPath" "$folder/Data/shot.png"
  fi
}
# Each name, the primitives and the cursors go in a lane of their own, side by
# side: an X server and a home each.
in_own_lane() {
  local lane=$1
  shift
  mkdir -p "$work/home-$lane"
  HOME="$work/home-$lane" in_lane "$lane" "$@"
}
for i in "${!names[@]}"; do
  in_own_lane "name-$i" name_shots "$i"
done

# The built-in primitives drawn: each shows where the script says it is on
# the screen (not the clear colour round that point), on its default
# material's "Standard" that the built-in resources give it (lit, not the
# error shader's magenta), and a batch run of the same game gives the same
# screen, aspect and points.
primitives_shot() {
  if scripts=$own_game_scripts build_sample "$work/primitives" >"$work/build-primitives.log" 2>&1; then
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
        unseen="" unlit=""
        while read -r type x y; do
          row=$((height - 1 - y))
          clear=$(python3 "$here/png-probe.py" share "$work/primitives.png" $((x - 3)) $((row - 3)) $((x + 3)) $((row + 3)) \
            20,24,36 34,38,50)
          at_least 0.2 "$clear" || unseen="$unseen $type"
          magenta=$(python3 "$here/png-probe.py" share "$work/primitives.png" $((x - 3)) $((row - 3)) $((x + 3)) $((row + 3)) \
            200,0,200 255,60,255)
          at_least "$magenta" 0.01 && unlit="$unlit $type"
        done < <(sed -n 's/^Own game: \([A-Za-z]*\) extents .*, at \([0-9]*\) \([0-9]*\) on the screen$/\1 \2 \3/p' "$log")
        [ -z "$unseen" ] && echo "ok   every primitive drawn where the script placed it, the batch screen the window's" ||
          fail "primitives not drawn:$unseen" "$log"
        [ -z "$unlit" ] && echo "ok   every primitive drawn on its default material, not the error shader" ||
          fail "primitives in the error shader's magenta:$unlit" "$log"
      fi
    fi
  else
    fail "primitives: the builder" "$work/build-primitives.log"
  fi
}
in_own_lane primitives primitives_shot

# Software cursors, the pointer moved through the X server's test extension:
# one of a texture uploaded without its CPU copy shows at the pointer, and
# one whose texture drops its copy after it is set still shows after 30
# frames, drawn from the texture on the device; neither is read back, so
# nothing is logged ("Texture is not accessible." at every frame otherwise).
cursor_shots() {
  if scripts=$own_game_scripts build_sample "$work/cursor" >"$work/build-cursor.log" 2>&1; then
    log="$work/software cursor.log"
    printf 'wait\tsoftware cursor set, waiting for the pointer\nmove\t200\t150\n' >"$work/cursor-steps"
    OWN_GAME_PROBE="software cursor" OWN_GAME_POINTER="200 150" OWN_GAME_SHOT="$work/cursor.png" \
      timeout -s KILL 60 "$player" -force-glcore -datafolder "$work/cursor" >"$log" 2>&1 </dev/null &
    pid=$!
    python3 "$here/x11-input-steps.py" "$pid" "$log" "$work/cursor-steps" 40 >"$work/cursor-steps.out" 2>&1 ||
      fail "software cursor: the pointer's steps: $(cat "$work/cursor-steps.out")"
    wait "$pid"
    status=$?
    # The cursor's middle, 16 x 16 of its 32 x 32 at the pointer less the hot spot (4 4).
    shares=()
    for shot in "$work/cursor.png" "$work/cursor.png.dropped.png"; do
      case $shot in *dropped*) low=0,230,230 high=25,255,255 ;; *) low=230,0,230 high=255,25,255 ;; esac
      shares+=("$(python3 "$here/png-probe.py" share "$shot" 204 154 219 169 "$low" "$high" 2>/dev/null || echo 0)")
    done
    if [ "$status" -ne 0 ]; then
      fail "software cursor: exit code $status" "$log"
    elif ! grep -q "^Own game: software cursors shown$" "$log"; then
      fail "software cursor: the game did not get through its cursors" "$log"
    elif grep -q "not accessible" "$log" || ! log_clean "$log" >"$log.kinds"; then
      fail "software cursor: entries the log may not hold" "$log"
    elif ! at_least "${shares[0]}" 0.9; then
      fail "software cursor of a texture without a CPU copy: not at the pointer (${shares[0]} of its pixels)" "$log"
    elif ! at_least "${shares[1]}" 0.9; then
      fail "software cursor whose texture dropped its copy: not at the pointer (${shares[1]} of its pixels)" "$log"
    else
      echo "ok   software cursors of textures without a CPU copy shown at the pointer, nothing logged"
    fi
  else
    fail "software cursor: the builder" "$work/build-cursor.log"
  fi
}
in_own_lane cursor cursor_shots

# The lanes end here.
join_background

[ "$failures" -eq 0 ]
