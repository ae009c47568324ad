#!/usr/bin/env bash
# Runs the sample game in a window (under Xvfb with Mesa's software renderer)
# and checks its screenshots: the configured 640 x 480 size, a cube that
# stands out from the clear colour with a lit face brighter than its unlit
# one, the same picture half a second later, and a cube that turns between two screenshots half a second apart unless
# its speed is 0, each at a fixed time step: the turning cube's frames paced
# to 8 a second show the same picture to a pixel; then the screen mode changed by the script at run time, in
# a window and as a down-scaled full screen; the turning cube and both
# screen modes again through the client device with its render thread
# (-force-gfx-mt) and without (-force-gfx-st): the direct picture each way.
# Without a -force option the
# player makes the device the game's build settings list; no run may log a
# shader its device cannot run, nor any error or warning beyond the
# samples' allowed list. The cube with objects drawn from the camera's
# built-ins alone is drawn directly, then through the client device from the
# data archive alone with its render thread (-force-gfx-mt) and with
# -force-glcore without one (-force-gfx-st): the same picture each way.
# The main display the script activates is a full screen of the desktop's
# size.
#   check-sample-window.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                          <Assembly-CSharp.dll> <framework folder> <scratch folder>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" sample-window "$@"
probe="$here/png-probe.py"
# The pictures drawn through the client devices and the direct ones they are
# compared with.
shots="$7/client-screenshots"
rm -rf "$shots"
mkdir -p "$shots"

# make_sample <name> <degrees per second> <screenshot after> [archive|loose|both
# [builder options...]]: a data folder whose script takes one screenshot and
# quits three frames of its fixed step later; both: the loose files in
# <name>, the archive alone in archive/<name>, from one build.
make_sample() {
  local name=$1 degrees=$2 after=$3 files=${4:-loose}
  shift $(($# < 4 ? $# : 4))
  build_sample "$work/$name" -quit-after "$(python3 -c "print($after + 0.1)")" -degrees-per-second "$degrees" \
    -screenshot "$work/$name.png" \
    -screenshot-after "$after" "$@" ||
    { fail "$name: making the sample"; return 1; }
  if [ "$files" = both ]; then
    mkdir -p "$work/archive"
    cp -r "$work/$name" "$work/archive/$name"
    (cd "$work/archive/$name" && rm $loose_files)
    rm "$work/$name/data.norvo3d"
  elif [ "$files" = archive ]; then
    (cd "$work/$name" && rm $loose_files)
  else
    rm "$work/$name/data.norvo3d"
  fi
}

# run_sample <name> [player options...]: the player in a window on the
# folder; true when it ended with exit code 0 (a player still running after
# 60 s hangs: its game quits within 2 s of its clock, however long the start
# takes on a busy machine), logged the engine version, no unsupported
# shader and nothing beyond the allowed list, started its script once, and
# wrote its screenshot.
run_sample() { run_folder "$1" "$1" "${@:2}"; }

# run_folder <folder> <run> [player options...]: the same on the folder of
# run_sample <folder>, the log in <run>.log and the screenshot moved to <run>.png.
# The folder's last name is the sample's, which names its screenshot; one an
# earlier run left there is removed first.
run_folder() {
  local folder=$1 name=$2 log="$work/$2.log" shot="$work/${1##*/}.png"
  shift 2
  rm -f "$shot"
  # Preferences of earlier runs would override the configured size.
  HOME="$work/home-$name" timeout -s KILL 60 "$player" "$@" -datafolder "$work/$folder" >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return 1; }
  grep -q "^Initialize engine version: 5.3.1v1 (" "$log" || { fail "$name: no engine version line" "$log"; return 1; }
  local shader
  shader=$(no_unsupported_shader "$log") || { fail "$name: $shader" "$log"; return 1; }
  local logged
  logged=$(log_clean "$log") || { fail "$name: logged $logged" "$log"; return 1; }
  [ "$(grep -c "^Spinner started$" "$log")" -eq 1 ] || { fail "$name: \"Spinner started\" not logged once" "$log"; return 1; }
  [ -f "$shot" ] || { fail "$name: no screenshot" "$log"; return 1; }
  # A release game has no development link to send its screenshot over.
  ! grep -q "about to send file over playerconnection" "$log" ||
    { fail "$name: a release game said it sends its screenshot over the development link" "$log"; return 1; }
  [ "$shot" = "$work/$name.png" ] || mv "$shot" "$work/$name.png"
}

# through_clients <name> <what>: the game of run_sample <name> again through
# the client device with its render thread and without; each picture must be
# the direct one (a mean channel difference of at most 1, each cell of the
# probe's grid within a level of it).
through_clients() {
  local name=$1 what=$2 client direct="$shots/$1-direct.png"
  # Each run writes its own screenshot where the direct one was.
  mv "$work/$name.png" "$direct"
  for client in gfx-mt gfx-st; do
    run_folder "$name" "$name-$client" "-force-$client" || continue
    cp "$work/$name-$client.png" "$shots/$name-$client.png"
    local difference distance
    difference=$(python3 "$probe" difference "$direct" "$work/$name-$client.png")
    distance=$(python3 "$probe" grid-distance "$work/$name-$client.png" "$(python3 "$probe" checksum "$direct")")
    at_least 1 "$difference" && at_least 1 "$distance" && echo "ok   $what: the direct picture with -force-$client" ||
      fail "$what with -force-$client: differs from the direct picture by $difference (grid $distance levels)"
  done
  cp "$direct" "$work/$name.png"
}

# proportions <png>: the width of what differs from the clear colour over its height.
proportions() { python3 "$probe" bounds "$1" | awk '$1 != "none" { printf "%.3f", ($3 - $1 + 1) / ($4 - $2 + 1) }'; }

# The turning cube's frames paced to 8 a second wait for their pace most of
# the time: that run plays in a lane of its own from the start (in_lane),
# judged against the turning cube below.
paced_run() {
  make_sample turning-paced 45 1.0 loose -frame-rate 8 && run_sample turning-paced && touch "$work/turning-paced.ran"
}
in_lane paced paced_run

# A relative screenshot name is taken from the folder the builder ran in,
# not from the game's data folder.
mkdir -p "$work/asked"
if (cd "$work/asked" && build_sample "$work/relative" -quit-after 1.1 -screenshot relative.png -screenshot-after 1.0); then
  rm "$work/relative/data.norvo3d"
  HOME="$work/home-relative" timeout -s KILL 60 "$player" -datafolder "$work/relative" >"$work/relative.log" 2>&1 </dev/null
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "relative screenshot name: exit code $status" "$work/relative.log"
  elif [ -f "$work/asked/relative.png" ] && [ ! -e "$work/relative/relative.png" ]; then
    echo "ok   relative screenshot name: in the folder the builder ran in"
  else
    fail "relative screenshot name: not in '$work/asked' ($(ls "$work/relative" | tr '\n' ' '))" "$work/relative.log"
  fi
else
  fail "relative screenshot name: making the sample"
fi

# The still cube: the picture itself, and the same picture half a second
# later.
if make_sample still 0 1.0 && run_sample still; then
  size=$(python3 "$probe" size "$work/still.png")
  [ "$size" = "640 480" ] && echo "ok   screenshot size" || fail "screenshot is $size, not 640 480"
  read -r share bright dim corners < <(python3 "$probe" scene "$work/still.png")
  if at_least "$share" 0.01 && at_least 0.6 "$share" && [ "$corners" = 1 ]; then
    echo "ok   cube stands out from the clear colour"
  else
    fail "$share of the picture differs from the clear colour (corners clear: $corners)"
  fi
  at_least "$bright" "$(python3 -c "print($dim + 40)")" && echo "ok   lit face brighter than unlit face" ||
    fail "cube luminance from $dim to $bright: no lit face"
  if make_sample still-later 0 1.5 && run_sample still-later; then
    difference=$(python3 "$probe" difference "$work/still.png" "$work/still-later.png")
    at_least 2 "$difference" && echo "ok   a still cube looks the same later" || fail "a still cube changed by $difference"
  fi
fi

# The cube with the view probes: objects beside it that only the camera's
# built-ins place and shade (a caster pushed along its normals, a billboard,
# a cube shaded by its rebuilt eye depth, a vertex-lit cube). Drawn directly,
# then from the archive alone through the client device with its render
# thread, and with -force-glcore through the client without one: the same
# picture each way. One build gives the three runs their folders.
if make_sample probes 0 1.0 both -view-probes on && run_sample probes; then
  # The client runs write their screenshots where the direct one was.
  direct="$shots/probes-direct.png"
  mv "$work/probes.png" "$direct"
  if [ -f "$work/still.png" ]; then
    # The probes draw some 4 % of the picture: a mean channel difference of 2 or more.
    difference=$(python3 "$probe" difference "$work/still.png" "$direct")
    at_least "$difference" 2 && echo "ok   the view probes show beside the cube" ||
      fail "the view probes changed the cube's picture only by $difference"
  fi
  for run in "gfx-mt:archive/probes:from the archive with -force-gfx-mt" "gfx-st:probes:with -force-glcore -force-gfx-st"; do
    IFS=: read -r client folder what <<<"$run"
    options=("-force-$client")
    [ "$client" = gfx-st ] && options=(-force-glcore -force-gfx-st)
    run_folder "$folder" "probes-$client" "${options[@]}" || continue
    cp "$work/probes-$client.png" "$shots/probes-$client.png"
    [ "$(python3 "$probe" checksum "$direct")" = "$(python3 "$probe" checksum "$work/probes-$client.png")" ] &&
      echo "ok   same view probes $what" ||
      fail "the view probes $what differ by $(python3 "$probe" difference "$direct" "$work/probes-$client.png")"
  done
fi

# The turning cube, half a second apart; through both clients, a world
# matrix that changes every frame.
if make_sample turning 45 1.0 && run_sample turning && make_sample turning-later 45 1.5 && run_sample turning-later; then
  difference=$(python3 "$probe" difference "$work/turning.png" "$work/turning-later.png")
  at_least "$difference" 8 && echo "ok   the cube turns" || fail "the turning cube changed only by $difference"
fi
[ -f "$work/turning.png" ] && through_clients turning "the turning cube"
# Its frames paced to 8 a second, as slow as on a busy machine: the
# screenshot is of the same moment of the game's clock, the same pixels.
join_background
if [ -f "$work/turning.png" ] && [ -f "$work/turning-paced.ran" ]; then
  difference=$(python3 "$probe" difference "$work/turning.png" "$work/turning-paced.png")
  at_least 0 "$difference" && echo "ok   the turning cube's picture does not depend on the frames' length" ||
    fail "the turning cube's picture with 8 frames a second differs by $difference"
fi

# The script asks for 800 x 500 in its first frame: in a window, and as a
# full screen, which is rendered at that size off screen and stretched over
# the 1440 x 900 display when shown. The screenshot is the frame the game
# drew: the new size, the cube on the clear colour, and the camera's aspect
# following the screen, so the cube keeps its proportions at 640 x 480.
# resized <kind>:<option>:<full screen>: the script asks for 800 x 500 that
# way. The full screen goes in a lane of its own, on a server of the same
# size.
resized() {
  local kind option full_screen name size line share bright dim corners resized_proportions ratio
  IFS=: read -r kind option full_screen <<<"$1"
  name="resized-$kind"
  make_sample "$name" 0 1.0 loose "$option" 800x500 && run_sample "$name" || return
  size=$(python3 "$probe" size "$work/$name.png")
  [ "$size" = "800 500" ] && echo "ok   $kind: screenshot of the new size" || fail "$kind: screenshot is $size, not 800 500"
  line="Spinner screen 800 x 500, full screen $full_screen, camera aspect 1.600"
  grep -qxF "$line" "$work/$name.log" && echo "ok   $kind: the script sees the new mode" ||
    fail "$kind: no line '$line'" "$work/$name.log"
  read -r share bright dim corners < <(python3 "$probe" scene "$work/$name.png")
  if at_least "$share" 0.01 && at_least 0.6 "$share" && [ "$corners" = 1 ]; then
    echo "ok   $kind: cube stands out from the clear colour"
  else
    fail "$kind: $share of the picture differs from the clear colour (corners clear: $corners)"
  fi
  resized_proportions=$(proportions "$work/$name.png")
  ratio=$(python3 -c "print(float('${resized_proportions:-0}') / float('$still_proportions'))")
  if at_least "$ratio" 0.95 && at_least 1.05 "$ratio"; then
    echo "ok   $kind: the cube keeps its proportions"
  else
    fail "$kind: the cube's width over height is $resized_proportions, at 640 x 480 $still_proportions"
  fi
  through_clients "$name" "$kind at 800 x 500"
}
if [ -f "$work/still.png" ]; then
  still_proportions=$(proportions "$work/still.png")
  in_lane full-screen resized full-screen:-fullscreen-resolution:True
  resized window:-resolution:False
  join_background
fi

# The script activates the main display in its start, as a game for several
# displays does: the window goes full screen at the desktop's size, which
# the screen manager reads from the display once the application has opened it.
if make_sample activated-display 0 1.0 && SPINNER_PROBE="activated display" run_sample activated-display; then
  line=$(grep -m1 "^Spinner probe activated display: " "$work/activated-display.log")
  shape='screen ([1-9][0-9]* x [1-9][0-9]*), full screen True, display ([1-9][0-9]* x [1-9][0-9]*)$'
  if [[ $line =~ $shape ]] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ]; then
    echo "ok   the activated main display is a full screen of the desktop's size"
  else
    fail "the activated main display: '${line:-no probe line}'" "$work/activated-display.log"
  fi
fi

[ "$failures" -eq 0 ]
