#!/usr/bin/env bash
# Runs the jukebox in a window (under Xvfb with Mesa's software renderer,
# SDL2's disk audio driver taking its sound) on the device the game's build
# settings list, with -force-glcore behind the client device without a
# render thread (-force-gfx-st) and on the render thread (-force-gfx-mt), and
# checks the screenshot its script takes of the frame that first shows the
# song playing: the 640 x 480 window cleared to the camera's dark blue, with
# the light glyphs of "Playing: Song" at the top left and nothing else, the
# same picture each way, and again when the output's clock runs far ahead of
# the frames (the disk driver with no delay: a frame spans the whole song, as
# on a busy machine). Each run must quit by
# itself with exit code 0 once both clips have played, and log no error or
# warning beyond the samples' allowed list. Beside them, scripts/run-player.sh (what
# `make run SAMPLE=Jukebox` runs) plays the tree's own jukebox data folder.
#   check-jukebox-window.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                           <Assembly-CSharp.dll> <framework folder> <scratch folder> <shader folder> <tree>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" jukebox-window "$@"
shaders=$8
tree=$9
probe="$here/png-probe.py"

# The camera's clear colour (0.1, 0.12, 0.25) and the label's white.
clear_low=20,25,56 clear_high=32,37,72
light_low=180,180,180 light_high=255,255,255

# finished_cleanly <name> <log> <exit code>
finished_cleanly() {
  local name=$1 log=$2 status=$3
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  local thrown shader logged
  thrown=$(no_script_exception "$log") || { fail "$name: a script threw: $thrown" "$log"; return 1; }
  shader=$(no_unsupported_shader "$log") || { fail "$name: $shader" "$log"; return 1; }
  logged=$(log_clean "$log") || { fail "$name: logged $logged" "$log"; return 1; }
  grep -q "^Jukebox finished$" "$log" || { fail "$name: the jukebox did not finish" "$log"; return 1; }
}

# The runs play in lanes side by side, each on an X server of its own
# (in_lane): each run lasts as long as its sound plays on the output's
# clock, however many frames it draws meanwhile. A data folder for each
# lane, made side by side; its script takes the screenshot into
# $work/<folder>.png, which each run moves to its own name.
makers=()
for folder in game game-forced game-threaded; do
  build_sample "$work/$folder" -sample Jukebox -shaders "$shaders" -screenshot "$work/$folder.png" \
    >"$work/$folder-build.log" 2>&1 &
  makers+=("$folder:$!")
done
for maker in "${makers[@]}"; do
  wait "${maker#*:}" || { echo "FAIL making the jukebox (${maker%%:*})"; cat "$work/${maker%%:*}-build.log"; exit 1; }
done

# run_window <folder> <name> [player options...]
run_window() {
  local folder=$1 name=$2 log="$work/$2.log" png="$work/$2.png" before=$failures status
  shift 2
  rm -f "$work/$folder.png"
  HOME="$work/home-$name" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$name.raw" env -u NORVO_AUDIOKIT_WAV_FILE \
    timeout -s KILL 90 "$player" "$@" -datafolder "$work/$folder" >"$log" 2>&1 </dev/null
  status=$?
  [ -f "$work/$folder.png" ] && mv "$work/$folder.png" "$png"
  finished_cleanly "$name" "$log" "$status" || return 1
  [ -f "$png" ] || { fail "$name: no screenshot" "$log"; return 1; }
  [ "$(python3 "$probe" size "$png")" = "640 480" ] || { fail "$name: screenshot is not 640 x 480"; return 1; }
  # The label's glyphs: strokes with the clear colour between them.
  local share
  share=$(python3 "$probe" share "$png" 32 32 260 80 $light_low $light_high)
  at_least "$share" 0.04 && at_least 0.5 "$share" || fail "$name: no label glyphs at the top left (light share $share)"
  # Below the label the window shows only the clear colour.
  share=$(python3 "$probe" share "$png" 0 100 639 479 $clear_low $clear_high)
  at_least "$share" 0.999 || fail "$name: the window is not cleared to the camera's colour (share $share)"
  [ "$failures" -eq "$before" ] && echo "ok   $name"
}

# The tree's own data folder through scripts/run-player.sh, which takes no
# screenshot.
run_tree_player() {
  local log="$work/run-player.log"
  HOME="$work/home-run-player" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/run-player.raw" env -u NORVO_AUDIOKIT_WAV_FILE \
    timeout -s KILL 90 "$here/run-player.sh" Jukebox "$tree" >"$log" 2>&1 </dev/null
  finished_cleanly run-player "$log" $? && echo "ok   run-player.sh Jukebox"
}
in_lane run-player run_tree_player
# Forced, behind the client device without a render thread; and with one.
in_lane forced run_window game-forced forced -force-glcore -force-gfx-st
in_lane threaded run_window game-threaded threaded -force-gfx-mt
run_window game listed
SDL_DISKAUDIODELAY=0 run_window game fast-clock
join_background
for run in "forced:-force-glcore -force-gfx-st" "threaded:-force-gfx-mt" "fast-clock:the output's clock ahead of the frames"; do
  [ -f "$work/listed.png" ] && [ -f "$work/${run%%:*}.png" ] || continue
  [ "$(python3 "$probe" checksum "$work/listed.png")" = "$(python3 "$probe" checksum "$work/${run%%:*}.png")" ] &&
    echo "ok   same picture with ${run#*:}" || fail "the picture with ${run#*:} differs"
done

[ "$failures" -eq 0 ]
