#!/usr/bin/env bash
# Runs the samples in a window (under Xvfb with Mesa's software renderer)
# with -vrmode split, the soft stereo device that draws both eyes side by
# side, and checks what the window shows:
# - the cube with eyes 0.5 apart: each half shows it, the left eye's picture
#   shifted right against the right eye's by the parallax the eye offset
#   gives at the cube's depth (28 pixels of a half; 21 to 35 pass); with the
#   eyes 0 apart the halves agree to a pixel; the eyes 0.5 apart again
#   through the client device with its render thread (-force-gfx-mt) and
#   without (-force-gfx-st), each the direct picture;
# - the jukebox built without the "Hidden/BlitCopy" shader a build always
#   includes (-leave-out-shader), so nothing composes the eyes: the missing shader is logged once (not every frame), the
#   cameras draw one picture, and a release game shows no development
#   console for the error; its debug build shows it.
#   check-vr-split.sh <norvo-player> <norvo-sample-builder> <samples folder> <managed folder>
#                     <Samples build folder> <framework folder> <scratch folder>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" vr-split "$@"
probe="$here/png-probe.py"
samples=$sources
built=$scripts

# make_sample <name> <sample> <builder options...>
make_sample() {
  local name=$1 sample=$2
  shift 2
  "$builder" "$work/$name" -sample "$sample" -sources "$samples/$sample" -shaders "$samples/SpinningCube" \
    -managed "$managed" -scripts "$built/$sample/Assembly-CSharp.dll" -framework "$framework" \
    -screenshot "$work/$name.png" "$@" >"$work/$name-build.log" 2>&1 ||
    { fail "$name: making the sample" "$work/$name-build.log"; return 1; }
}

# run_split <name> [<run> [player options...]]: the player with the split
# device on the folder; true when it ended with exit code 0, made the device
# and took its screenshot. A run of its own keeps its log in <run>.log.
run_split() {
  local name=$1 log="$work/${2:-$1}.log"
  shift $(($# < 2 ? $# : 2))
  HOME="$work/home-$name" SDL_AUDIODRIVER=dummy timeout -s KILL 90 "$player" -vrmode split "$@" -datafolder "$work/$name" \
    >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  grep -qxF "[VRDevice] Successfully created device split." "$log" || { fail "$name: no split device" "$log"; return 1; }
  [ -f "$work/$name.png" ] || { fail "$name: no screenshot" "$log"; return 1; }
}

# parallax <png>: the horizontal centre of what the left half shows minus
# that of the right half, each within its half; "none" when a half is empty.
parallax() {
  local left right
  left=$(python3 "$probe" bounds-in "$1" 0 0 319 479)
  right=$(python3 "$probe" bounds-in "$1" 320 0 639 479)
  [ "$left" = none ] || [ "$right" = none ] && { echo none; return; }
  read -r lx0 ly0 lx1 ly1 <<<"$left"
  read -r rx0 ry0 rx1 ry1 <<<"$right"
  python3 -c "print(($lx0 + $lx1) / 2 - ($rx0 + $rx1) / 2 + 320)"
}

# The cube stands still: half a second in, the picture is the one it keeps.
# cube_case <separation>: true when its run gave a screenshot with the cube
# in both halves.
cube_case() {
  local separation=$1 name="cube-$1" logged shift_pixels
  make_sample "$name" SpinningCube -quit-after 0.6 -degrees-per-second 0 -screenshot-after 0.5 \
    -stereo-separation "$separation" && run_split "$name" || return 1
  logged=$(log_clean "$work/$name.log") || { fail "$name: logged $logged" "$work/$name.log"; return 1; }
  shift_pixels=$(parallax "$work/$name.png")
  if [ "$shift_pixels" = none ]; then
    fail "$name: a half of the window shows no cube"
  elif [ "$separation" = 0 ]; then
    at_least 1 "${shift_pixels#-}" && echo "ok   eyes 0 apart: both halves agree" ||
      fail "eyes 0 apart: the halves differ by $shift_pixels pixels"
  else
    at_least "$shift_pixels" 21 && at_least 35 "$shift_pixels" &&
      echo "ok   eyes 0.5 apart: the halves differ by $shift_pixels pixels" ||
      fail "eyes 0.5 apart: the halves differ by $shift_pixels pixels, not about 28"
  fi
}

# Both eyes through each client: the direct picture (a mean channel
# difference of at most 1, each cell of the probe's grid within a level).
cube_through_clients() {
  cube_case 0.5
  [ -f "$work/cube-0.5.png" ] || return
  local direct="$work/cube-0.5-direct.png" client difference distance
  mv "$work/cube-0.5.png" "$direct"
  for client in gfx-mt gfx-st; do
    run_split cube-0.5 "cube-0.5-$client" "-force-$client" || continue
    mv "$work/cube-0.5.png" "$work/cube-0.5-$client.png"
    difference=$(python3 "$probe" difference "$direct" "$work/cube-0.5-$client.png")
    distance=$(python3 "$probe" grid-distance "$work/cube-0.5-$client.png" "$(python3 "$probe" checksum "$direct")")
    at_least 1 "$difference" && at_least 1 "$distance" && echo "ok   eyes 0.5 apart with -force-$client: the direct picture" ||
      fail "eyes 0.5 apart with -force-$client: differs from the direct picture by $difference (grid $distance levels)"
  done
}

# The camera's clear colour and the label's white, as the jukebox check has them.
clear_low=20,25,56 clear_high=32,37,72
# jukebox_case <release | debug>
jukebox_case() {
  local build=$1 name="jukebox-$1" log share
  make_sample "$name" Jukebox -build "$build" -leave-out-shader Hidden/BlitCopy && run_split "$name" || return
  log="$work/$name.log"
  [ "$(grep -c "^Unable to use Blit. Shader is not yet initialized!$" "$log")" -eq 1 ] &&
    [ "$(grep -c "^The split VR device composes the eyes with the shader \"Hidden/BlitCopy\"" "$log")" -eq 1 ] &&
    echo "ok   $build: the missing shader logged once" || fail "$build: the missing shader not logged once" "$log"
  grep -q "^Jukebox finished$" "$log" || fail "$build: the jukebox did not finish" "$log"
  # One picture: the label at the top left, the clear colour below it, and
  # the console (the lower part of the window) only in the debug build.
  share=$(python3 "$probe" share "$work/$name.png" 0 100 639 479 $clear_low $clear_high)
  if [ "$build" = release ]; then
    at_least "$share" 0.999 && echo "ok   release: no development console" ||
      fail "release: the window below the label is not the clear colour (share $share)"
  else
    at_least 0.99 "$share" && echo "ok   debug: the development console shows the error" ||
      fail "debug: no development console below the label (clear share $share)"
  fi
}

# Each game's runs go in a lane of their own, side by side, on an X server
# of their own (in_lane); each run's folder, home and screenshot are its own.
in_lane cube-0.5 cube_through_clients
in_lane cube-0 cube_case 0
in_lane jukebox-release jukebox_case release
in_lane jukebox-debug jukebox_case debug
join_background

[ "$failures" -eq 0 ]
