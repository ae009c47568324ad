#!/usr/bin/env bash
# Runs the playground in a window (under Xvfb with Mesa's software renderer)
# at a fixed time step and checks its screenshot after 45 frames (1.5 s), from
# loose files and from the data archive alone: the boxes stand stacked on
# the floor and not at their start heights, the particle burst shows where
# the ball landed, the canvas text's glyphs differ
# from the sky behind them, the 2-D disc shows as a sprite, and the
# terrain's mound shows its lit ground with its tree on top. It runs on the
# device the game's build settings list, again with -force-glcore through the
# client device without a render thread (-force-gfx-st) and on the render
# thread (-force-gfx-mt), which also bounds its waits per frame. The
# run must quit by itself with exit code 0 and with its scripts' lines, and
# log no error or warning beyond the samples' allowed list.
# Its sound goes to SDL2's disk audio driver, which writes each buffer to a
# file as it would play it, one buffer's length of time after the other
# (the driver's default delay): the file must hold silence up to the
# landing, the director's thud, then silence (check-landing-sound.py).
#   check-playground-window.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                              <Assembly-CSharp.dll> <framework folder> <scratch folder> <shader folder>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" playground-window "$@"
shaders=$8
probe="$here/png-probe.py"
sound_probe="$here/check-landing-sound.py"
frames=45

# Where a world point lands in the 640 x 480 picture of the scene's camera:
# at (0, 5.5, -11), turned 22 degrees down, 60 degrees of vertical view.
# Each point is worked out once and kept for every run's checks, put in its
# place whole, as the runs' lanes read it side by side.
project() {
  local kept="$work/projected/$1,$2,$3"
  if [ ! -s "$kept" ]; then
    mkdir -p "$work/projected"
    project_point "$@" >"$kept.$BASHPID" && mv "$kept.$BASHPID" "$kept" || { rm -f "$kept.$BASHPID"; return 1; }
  fi
  echo "$(<"$kept")"
}
project_point() {
  python3 - "$@" <<'PY'
import math, sys
x, y, z = (float(v) for v in sys.argv[1:4])
pitch, half_fov, width, height = math.radians(22), math.radians(30), 640, 480
rx, ry, rz = x, y - 5.5, z + 11.0
depth = -ry * math.sin(pitch) + rz * math.cos(pitch)
up = ry * math.cos(pitch) + rz * math.sin(pitch)
scale = depth * math.tan(half_fov)
print('%.0f %.0f' % (width / 2 * (1 + rx / (scale * width / height)), height / 2 * (1 - up / scale)))
PY
}

# share_near <png> <x> <y> <z> <half side in pixels> <low> <high>: the share of
# the square round the point's pixel within the colour range.
share_near() {
  local png=$1 half=$5 px py
  read -r px py < <(project "$2" "$3" "$4")
  python3 "$probe" share "$png" $((px - half)) $((py - half)) $((px + half)) $((py + half)) "$6" "$7"
}

# The boxes' lit orange faces (far less blue than the terrain's brown
# behind them); the tree's green; the text's and the disc's white; the
# black of the disc's transparent corners.
orange_low=170,60,15 orange_high=255,140,60
green_low=0,60,0 green_high=90,200,90
white_low=225,225,225 white_high=255,255,255
black_low=0,0,0 black_high=60,60,60
yellow_low=200,170,0 yellow_high=255,255,110
# The terrain's lit brown: greener than the boxes' orange, never as bright.
ground_low=150,110,55 ground_high=225,170,110

# run_window <name> <data folder> [player options...]: the run's screenshot,
# which the folder's script takes into $work/<name>-shot.png (make_folder),
# moved to <name>.png.
run_window() {
  local name=$1 folder=$2 log="$work/$1.log" png="$work/$1.png" raw="$work/$1.raw" before=$failures
  shift 2
  rm -f "$work/$name-shot.png"
  HOME="$work/home-$name" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" env -u NORVO_AUDIOKIT_WAV_FILE \
    timeout -s KILL 90 "$player" "$@" -datafolder "$folder" >"$log" 2>&1 </dev/null
  local status=$?
  [ -f "$work/$name-shot.png" ] && mv "$work/$name-shot.png" "$png"
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  local shader
  shader=$(no_unsupported_shader "$log") || { fail "$name: $shader" "$log"; return 1; }
  local logged
  logged=$(log_clean "$log") || { fail "$name: logged $logged" "$log"; return 1; }
  local thrown
  thrown=$(no_script_exception "$log") || { fail "$name: a script threw: $thrown" "$log"; return 1; }
  grep -q "^Playground finished$" "$log" || { fail "$name: the scene did not finish" "$log"; return 1; }
  ! grep -q "^Playground gave up" "$log" || { fail "$name: $(grep "^Playground gave up" "$log")" "$log"; return 1; }
  [ -f "$png" ] || { fail "$name: no screenshot" "$log"; return 1; }
  [ "$(python3 "$probe" size "$png")" = "640 480" ] || { fail "$name: screenshot is not 640 x 480"; return 1; }
  # The immediate-mode label's events come only with a window.
  grep -qE "^Immediate-mode label drawn in [1-9][0-9]* GUI events$" "$log" || fail "$name: no GUI events for the label" "$log"
  local heard
  heard=$(python3 "$sound_probe" "$raw" "$log" 2>&1) && echo "ok   $name sound: $heard" || fail "$name: $heard"

  # Resting, the boxes' centres are at 0.5, 1.5 and 2.5 above the floor;
  # they started at 3.3 and 4.6 for the upper two, where only sky is left.
  local height share
  for height in 0.5 1.5 2.5; do
    share=$(share_near "$png" -1.5 "$height" 0 4 $orange_low $orange_high)
    at_least "$share" 0.5 || fail "$name: no box resting at height $height (orange share $share)"
  done
  for height in 3.3 4.6; do
    share=$(share_near "$png" -1.5 "$height" 0 4 $orange_low $orange_high)
    at_least 0.0 "$share" || fail "$name: a box still near its start height $height (orange share $share)"
  done
  # The burst's yellow particles round the ball's landing point, half a
  # second after it.
  share=$(share_near "$png" 1.5 0.4 -1.5 20 $yellow_low $yellow_high)
  at_least "$share" 0.2 || fail "$name: no particle burst where the ball landed (yellow share $share)"
  # The counter's text ("Steps done: 2" by then) at the canvas's top left, 16 pixels in.
  share=$(python3 "$probe" share "$png" 16 16 216 56 $white_low $white_high)
  at_least "$share" 0.05 || fail "$name: the canvas text shows no glyph pixels (white share $share)"
  # Glyphs are strokes with the sky between and inside them (about a
  # fifteenth of the line is white); a text drawn without its font texture
  # fills each glyph's whole box instead (about a third).
  at_least 0.2 "$share" || fail "$name: the canvas text fills its glyphs' boxes (white share $share)"
  share=$(python3 "$probe" share "$png" 400 16 600 56 $white_low $white_high)
  at_least 0.0 "$share" || fail "$name: white beside the canvas text (share $share)"
  # The 2-D disc's sprite, on its way back up from the edge (its centre
  # about 2.3 high by then): white, its corners blended away.
  share=$(share_near "$png" -4 2.3 -5 8 $white_low $white_high)
  at_least "$share" 0.9 || fail "$name: no disc sprite above its edge (white share $share)"
  share=$(share_near "$png" -4 2.3 -5 34 $black_low $black_high)
  at_least 0.0 "$share" || fail "$name: the disc sprite's transparent corners show (black share $share)"
  # The tree, a block 2 high round its foot on the mound's top at
  # (-4, 1.5, 10.5).
  share=$(share_near "$png" -4 1.5 10.5 3 $green_low $green_high)
  at_least "$share" 0.5 || fail "$name: no tree on the terrain (green share $share)"
  # The mound's left slope, half way down from its top: 1.125 high at
  # (-5.5, 10.5).
  share=$(share_near "$png" -5.5 1.125 10.5 4 $ground_low $ground_high)
  at_least "$share" 0.5 || fail "$name: no terrain ground on the mound's slope (ground share $share)"
  [ "$failures" -eq "$before" ] && echo "ok   $name"
}

# make_folder <run> <loose | archived | both>: the run's build, its
# screenshot into $work/<run>-shot.png: the loose files alone, the archive
# alone, or both as the builder writes them.
make_folder() {
  build_sample "$work/$1" -sample Playground -shaders "$shaders" -screenshot "$work/$1-shot.png" \
    -screenshot-after-frames "$frames" || { fail "$1: making the playground"; return 1; }
  case $2 in
    loose) rm "$work/$1/data.norvo3d" ;;
    archived) (cd "$work/$1" && rm $loose_files $playground_annex_files) ;;
  esac
}
# window_lane <run> <loose | archived | both> [player options...]
window_lane() {
  local run=$1 files=$2
  shift 2
  make_folder "$run" "$files" && run_window "$run" "$work/$run" "$@"
}

# On the render thread (kept beside the rasterizer's own threads): the same
# picture, and a frame that waits for the render thread only to make what it
# has not met yet or to read back (the screenshot), never for its own work.
threaded_lane() {
  LP_NUM_THREADS=2 window_lane threaded both -force-gfx-mt -log-frame-rate
  waits=$(grep -m1 "^Render-thread waits: " "$work/threaded.log")
  if [ -z "$waits" ]; then
    fail "threaded: no render-thread waits line" "$work/threaded.log"
  else
    echo "     $waits"
    per_frame=$(sed -E 's/^Render-thread waits: ([0-9.]+) per frame.*/\1/' <<<"$waits")
    other=$(sed -E 's/.* ([0-9]+) other\).*/\1/' <<<"$waits")
    at_least 0.1 "$per_frame" || fail "threaded: $per_frame render-thread waits per frame"
    [ "$other" = "0" ] || fail "threaded: a frame waited for the render thread's own work: $waits"
  fi
}

# The runs go side by side, each in a lane of its own: an X server, a home,
# a build and a screenshot path each. From the loose files alone; the listed
# device forced, behind the client device without a render thread; on the
# render thread; from the archive alone.
in_lane loose window_lane loose loose
in_lane forced window_lane forced both -force-glcore -force-gfx-st
in_lane threaded threaded_lane
in_lane archived window_lane archived archived
join_background

# run | what it shows | what a difference says: each picture must be the loose copy's.
same_as_loose() {
  local run=$1 what=$2 differs=$3
  [ -f "$work/loose.png" ] && [ -f "$work/$run.png" ] || return 0
  [ "$loose_sum" = "$(python3 "$probe" checksum "$work/$run.png")" ] &&
    echo "ok   same picture $what" || fail "$differs"
}
[ -f "$work/loose.png" ] && loose_sum=$(python3 "$probe" checksum "$work/loose.png")
same_as_loose archived "from the archive" "the archive's picture differs"
same_as_loose threaded "on the render thread" "the picture on the render thread differs"
same_as_loose forced "with -force-glcore -force-gfx-st" "the picture with -force-glcore -force-gfx-st differs"

[ "$failures" -eq 0 ]
