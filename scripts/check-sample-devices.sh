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
# that leaves those stale draws them elsewhere. The cube's first frame on
# every device shows the reference picture too: its screenshot, what its
# script reads back at that frame's end, and what the window shows while the
# game hangs in its second frame. The screenshots stay in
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

# make_sample <name> [-folder <folder>] <builder options...>: the sample's
# data folder ($work/<folder>, the name by default), which takes its
# screenshot into $work/<folder>.png and quits by itself.
make_sample() {
  local name=$1 folder=$1
  shift
  [ "${1:-}" = -folder ] && { folder=$2; shift 2; }
  "$builder" "$work/$folder" -sample "$name" -sources "$samples/$name" -shaders "$samples/SpinningCube" \
    -managed "$managed" -scripts "$built/$name/Assembly-CSharp.dll" -framework "$framework" \
    -screenshot "$work/$folder.png" "$@" >"$work/$folder-build.log" 2>&1 ||
    { fail "$name: making the sample" "$work/$folder-build.log"; return 1; }
}

# run_on <name> <device> [folder]: the sample on the device, from its data
# folder (the name by default); true when it ended with exit code 0, drew
# every shader and logged nothing beyond the allowed list.
run_on() {
  local name=$1 device=$2 folder=${3:-$1} log="$work/$1-$2.log"
  rm -f "$work/$folder.png"
  local options=("-force-${device%%+*}")
  [ "$device" = "${device#*+}" ] || options+=("-force-${device#*+}")
  HOME="$work/home-$name-$device" SDL_AUDIODRIVER=dummy timeout -s KILL 90 "$player" "${options[@]}" \
    -datafolder "$work/$folder" >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name on $device: exit code $status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name on $device: sanitizer report" "$log"; return 1; }
  local shader logged
  shader=$(no_unsupported_shader "$log") || { fail "$name on $device: $shader" "$log"; return 1; }
  logged=$(log_clean "$log") || { fail "$name on $device: logged $logged" "$log"; return 1; }
  [ -f "$work/$folder.png" ] || { fail "$name on $device: no screenshot" "$log"; return 1; }
  mv "$work/$folder.png" "$shots/$name-$device.png"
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


# first_frame_on <device>: the still cube with its screenshot taken in the
# first frame, whose script (SPINNER_PROBE "first frame") reads the screen
# back at that frame's end, logs the probe's grid of it and hangs in the next
# frame, which has shown the first one: each of the three must be the
# reference picture. The window is read until it shows that picture or for
# about 10 s, once the game hangs; then the game is killed.
first_frame_on() {
  local device=$1 name=SpinningCube-first-frame log="$work/first-frame-$1.log" reference
  reference=$(grep -v '^#' "$samples/SpinningCube/screenshot-reference.txt")
  rm -f "$work/$name.png"
  local options=("-force-${device%%+*}")
  [ "$device" = "${device#*+}" ] || options+=("-force-${device#*+}")
  HOME="$work/home-first-frame-$device" SDL_AUDIODRIVER=dummy SPINNER_PROBE="first frame" "$player" \
    "${options[@]}" -datafolder "$work/$name" >"$log" 2>&1 </dev/null &
  local pid=$! window="$work/first-frame-window-$device.png" distance="" shown=0
  if wait_for_line "$log" "$pid" "^Spinner hangs$"; then
    for _ in $(seq 1 20); do
      if python3 "$here/x11-screenshot.py" "$window" "$pid" 2>/dev/null; then
        distance=$(python3 "$probe" grid-distance "$window" "$reference")
        at_least "$grid_tolerance" "$distance" && { shown=1; break; }
      fi
      sleep 0.5
    done
  fi
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sanitizer_clean "$log" || { fail "first frame on $device: sanitizer report" "$log"; return; }
  local line logged grid
  line=$(grep -m1 "^Spinner probe first frame: " "$log")
  [ -n "$line" ] || { fail "first frame on $device: no probe line" "$log"; return; }
  logged=$(log_clean "$log") || { fail "first frame on $device: logged $logged" "$log"; return; }
  grid=${line##*, grid }
  if [[ $line == "Spinner probe first frame: frame 1, 640 x 480, grid "* ]] &&
    at_least "$grid_tolerance" "$(python3 -c "a, b = '$grid', '$reference'
print(max(abs(int(x, 16) - int(y, 16)) for x, y in zip(a, b)) if len(a) == len(b) else 16)")"; then
    echo "ok   first frame on $device: the script reads the reference picture back"
  else
    fail "first frame on $device: '$line', the reference grid $reference"
  fi
  if [ -f "$work/$name.png" ]; then
    mv "$work/$name.png" "$shots/$name-$device.png"
    distance=$(python3 "$probe" grid-distance "$shots/$name-$device.png" "$reference")
    at_least "$grid_tolerance" "$distance" && echo "ok   first frame on $device: the screenshot is the reference picture" ||
      fail "first frame on $device: the screenshot's grid $(python3 "$probe" checksum "$shots/$name-$device.png") strays $distance levels from $reference"
  else
    fail "first frame on $device: no screenshot" "$log"
  fi
  if [ "$shown" -eq 1 ]; then
    echo "ok   first frame on $device: the window shows it"
  elif [ -f "$window" ]; then
    fail "first frame on $device: the window shows the grid $(python3 "$probe" checksum "$window"), not $reference"
  else
    fail "first frame on $device: no window of the game was shown" "$log"
  fi
}

# run_each <name> <folder> <devices...>: the sample on each device in turn.
run_each() {
  local name=$1 folder=$2 device
  shift 2
  for device in "$@"; do run_on "$name" "$device" "$folder"; done
}

# The samples play in lanes side by side (in_lane), each lane on an X
# server of its own and writing the one screenshot path of its own data
# folder; each run waits mostly for its game's clock (the jukebox for its
# sound's), so each device draws what it drew one run after another. The
# data folders are made side by side: the jukebox twice, one for each of its
# two lanes (its runs last as long as its sound plays).
make_sample SpinningCube -quit-after 1.1 -degrees-per-second 0 -screenshot-after 1 -view-probes on &
cube_made=$!
"$builder" "$work/SpinningCube-first-frame" -sample SpinningCube -sources "$samples/SpinningCube" \
  -managed "$managed" -scripts "$built/SpinningCube/Assembly-CSharp.dll" -framework "$framework" \
  -degrees-per-second 0 -view-probes on -screenshot "$work/SpinningCube-first-frame.png" -screenshot-after 0 \
  >"$work/first-frame-build.log" 2>&1 &
first_frame_made=$!
# A fixed time step, so each run shows the same moment.
make_sample Playground -screenshot-after-frames 45 &
playground_made=$!
make_sample Jukebox &
jukebox_made=$!
make_sample Jukebox -folder Jukebox-2 &
second_jukebox_made=$!
# Each folder's maker says its own failure; the lanes start on those made.
made() { wait "$1" || { failures=$((failures + 1)); return 1; }; }
# shellcheck disable=SC2086
made "$playground_made" && in_lane playground run_each Playground Playground $devices
read -r -a all_devices <<<"$devices"
half=$((${#all_devices[@]} / 2))
made "$jukebox_made" && in_lane jukebox run_each Jukebox Jukebox "${all_devices[@]:0:half}"
made "$second_jukebox_made" && in_lane jukebox-2 run_each Jukebox Jukebox-2 "${all_devices[@]:half}"
# The first frames on a server of their own too, whose screen their check
# reads the window from; the cube on the check's own display.
first_frames() {
  local device
  for device in $devices; do first_frame_on "$device"; done
}
if wait "$first_frame_made"; then
  in_lane first-frame first_frames
else
  fail "the first frame: making the sample" "$work/first-frame-build.log"
fi
# shellcheck disable=SC2086
made "$cube_made" && run_each SpinningCube SpinningCube $devices
join_background
for name in SpinningCube Playground Jukebox; do compare "$name"; done

[ "$failures" -eq 0 ]
