#!/usr/bin/env bash
# Runs each sample in a window (under Xvfb with Mesa's software renderer) on
# every OpenGL device the player makes by option, the legacy device
# (-force-opengl) and the core device (-force-glcore), each also behind both
# client devices (with its render thread, -force-gfx-mt, and without,
# -force-gfx-st), and compares the screenshots: each draws what the first
# draws, and what the sample's reference grid
# (Samples/<name>/screenshot-reference.txt, the probe's 8 x 8 luminance grid)
# says it shows. The cube has its view probes beside it, objects that only
# the camera's view and projection built-ins place and shade, so a client
# that leaves those stale draws them elsewhere. The screenshots stay in
# <scratch folder>/device-screenshots/<sample>-<device>.png.
#   check-sample-devices.sh <norvo-player> <norvo-sample-builder> <samples folder> <managed folder>
#                           <Samples build folder> <framework folder> <scratch folder>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" sample-devices "$@"
probe="$here/png-probe.py"
samples=$sources
built=$scripts
shots="$7/device-screenshots"
rm -rf "$shots"
mkdir -p "$shots"
# A device, or device+client for the client in front of it.
devices="opengl glcore glcore+gfx-mt glcore+gfx-st opengl+gfx-mt opengl+gfx-st"
# Mean channel difference allowed between two devices' pictures, and the
# levels (of 16) a grid cell may stray from the reference.
device_tolerance=1.0
grid_tolerance=1

# make_sample <name> <builder options...>: the sample's data folder, which
# takes its screenshot into $work/<name>.png and quits by itself.
make_sample() {
  local name=$1
  shift
  "$builder" "$work/$name" -sample "$name" -sources "$samples/$name" -shaders "$samples/SpinningCube" \
    -managed "$managed" -scripts "$built/$name/Assembly-CSharp.dll" -framework "$framework" \
    -screenshot "$work/$name.png" "$@" >"$work/$name-build.log" 2>&1 ||
    { fail "$name: making the sample" "$work/$name-build.log"; return 1; }
}

# run_on <name> <device>: the sample on the device; true when it ended with
# exit code 0, drew every shader and logged nothing beyond the allowed list.
run_on() {
  local name=$1 device=$2 log="$work/$1-$2.log"
  rm -f "$work/$name.png"
  local options=("-force-${device%%+*}")
  [ "$device" = "${device#*+}" ] || options+=("-force-${device#*+}")
  HOME="$work/home-$name-$device" SDL_AUDIODRIVER=dummy timeout -s KILL 90 "$player" "${options[@]}" \
    -datafolder "$work/$name" >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name on $device: exit code $status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name on $device: sanitizer report" "$log"; return 1; }
  local shader logged
  shader=$(no_unsupported_shader "$log") || { fail "$name on $device: $shader" "$log"; return 1; }
  logged=$(log_clean "$log") || { fail "$name on $device: logged $logged" "$log"; return 1; }
  [ -f "$work/$name.png" ] || { fail "$name on $device: no screenshot" "$log"; return 1; }
  mv "$work/$name.png" "$shots/$name-$device.png"
}

# compare <name>: every device's picture against the first device's and the
# reference, all asked of one probe, which reads each picture once.
compare() {
  local name=$1 first="" device reference questions=() shown=() answers
  reference=$(grep -v '^#' "$samples/$name/screenshot-reference.txt")
  for device in $devices; do
    local png="$shots/$name-$device.png"
    [ -f "$png" ] || continue
    shown+=("$device")
    questions+=("$(printf 'grid-distance\t%s\t%s' "$png" "$reference")")
    if [ -z "$first" ]; then
      first=$device
    else
      questions+=("$(printf 'difference\t%s\t%s' "$shots/$name-$first.png" "$png")")
    fi
  done
  [ ${#shown[@]} -gt 0 ] || return 0
  mapfile -t answers < <(printf '%s\n' "${questions[@]}" | python3 "$probe" many)
  [ ${#answers[@]} -eq ${#questions[@]} ] ||
    { fail "$name: the probe answered ${#answers[@]} of ${#questions[@]} questions"; return; }
  local at=0 distance difference
  for device in "${shown[@]}"; do
    local png="$shots/$name-$device.png"
    distance=${answers[at]}
    at=$((at + 1))
    at_least "$grid_tolerance" "$distance" && echo "ok   $name on $device: the reference picture" ||
      fail "$name on $device: grid $(python3 "$probe" checksum "$png") strays $distance levels from $reference"
    [ "$device" = "$first" ] && continue
    difference=${answers[at]}
    at=$((at + 1))
    at_least "$device_tolerance" "$difference" && echo "ok   $name: $device draws what $first draws" ||
      fail "$name: $device differs from $first by $difference"
  done
}

make_sample SpinningCube -quit-after 1.1 -degrees-per-second 0 -screenshot-after 1 -view-probes on &&
  for device in $devices; do run_on SpinningCube "$device"; done
# A fixed time step, so each run shows the same moment.
make_sample Playground -screenshot-after-frames 45 && for device in $devices; do run_on Playground "$device"; done
make_sample Jukebox && for device in $devices; do run_on Jukebox "$device"; done
for name in SpinningCube Playground Jukebox; do compare "$name"; done

[ "$failures" -eq 0 ]
