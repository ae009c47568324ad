#!/usr/bin/env bash
# Runs the player in a window (under Xvfb with Mesa's software renderer, a
# 1440 x 900 display and no window manager) on the sample with bad screen
# sizes: a size the device cannot draw is refused before it is used or
# stored, a stored one is forgotten with a line, sizes below the minimum and
# a full-screen mode that is no number say they are ignored, a window larger
# than the display is fitted to it with a line and stored so, and full
# screen covers the display with the whole picture.
# A tight address space plays the optimised player, which has no sanitizer's
# shadow memory to map (in the optimised tree both players are the same).
#   check-player-window-faults.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                                 <Assembly-CSharp.dll> <framework folder> <scratch folder>
#                                 <optimised norvo-player>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" player-window-faults "$@"
optimised=$8
optimised_executable=$(player_executable_of "$optimised")
if [ ! -x "$optimised" ] || [ ! -x "$optimised_executable" ] || ldd "$optimised_executable" | grep -q libasan; then
  echo "FAIL no optimised player without the sanitizer at '$optimised' (make build-test builds it)"
  exit 1
fi

# It quits a tenth of a second in: the cases need the window made and the
# game ended by itself, not its frames.
build_sample "$work/quits" -quit-after 0.1 || { echo "FAIL making the sample"; exit 1; }
build_sample "$work/stays" || { echo "FAIL making the sample that stays"; exit 1; }
export HOME="$work/home"
mkdir -p "$HOME"
preferences() { cat "$HOME"/.config/norvo/*/prefs.json 2>/dev/null; }

# run <name> <player options...>: the sample that quits by itself, in
# its window; must end with exit code 0 within 60 s. Sets log.
run() {
  local name=$1
  shift
  log="$work/$name.log"
  timeout -s KILL 60 "$player" -force-glcore -datafolder "$work/quits" "$@" >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  threads_ended "$log" || { fail "$name: threads left running at the exit" "$log"; return 1; }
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

# store <key> <value> [<key> <value>]: values as an earlier run stored them.
store() {
  python3 - "$HOME" "$@" <<'PY'
import glob, json, sys
path = glob.glob(sys.argv[1] + '/.config/norvo/*/prefs.json')[0]
values = json.load(open(path))
for key, value in zip(sys.argv[2::2], sys.argv[3::2]):
    values[key] = int(value)
json.dump(values, open(path, 'w'))
PY
}

# A size an earlier run stored (as the player before this check did).
store "Screenmanager Resolution Width" 100000 "Screenmanager Resolution Height" 100000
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
# Beyond the range of a whole number: too large (or too small), never cut; a
# value of 70,000 digits is shown by its first bytes and its length.
long_width=$(printf '9%.0s' $(seq 1 70000))
if run "sizes beyond a whole number" -screen-width 99999999999 -screen-height -99999999999 -screen-quality 4294967296; then
  has_lines "sizes beyond a whole number" \
    "Ignoring -screen-width 99999999999: larger than 16384, the largest the graphics device draws" \
    "Ignoring -screen-height -99999999999: the height is a whole number of at least 200" \
    "Ignoring -screen-quality 4294967296: larger than 2147483647, the largest whole number the quality level may be"
fi
if run "a width of 70,000 digits" -screen-width "$long_width"; then
  has_lines "a width of 70,000 digits" \
    "Ignoring -screen-width $(printf '9%.0s' $(seq 1 64))... (70000 bytes): larger than 16384, the largest the graphics device draws"
fi
if run "negative size" -screen-width -1; then
  has_lines "negative size" "Ignoring -screen-width -1: the width is a whole number of at least 300"
fi
# A fraction is refused, not cut to a whole number.
if run "fractional sizes" -screen-width 800.5 -screen-height 600.5 -screen-quality 1.5; then
  has_lines "fractional sizes" \
    "Ignoring -screen-width 800.5: the width is a whole number of at least 300" \
    "Ignoring -screen-height 600.5: the height is a whole number of at least 200" \
    "Ignoring -screen-quality 1.5: the quality level is a whole number of at least 1"
  case "$(preferences)" in
    *'"Screenmanager Resolution Width":800,'* | *'"Screenmanager Resolution Height":600,'*) fail "fractional sizes: stored: $(preferences)" ;;
  esac
fi

# A level the game does not have is named, not clamped to its last.
if run "quality beyond the game's levels" -screen-quality 99; then
  has_lines "quality beyond the game's levels" "Ignoring -screen-quality 99: the game's quality levels go up to 5"
  case "$(preferences)" in
    *'"NorvoGraphicsQuality":99'*) fail "quality beyond the game's levels: stored: $(preferences)" ;;
  esac
fi
# The driver's extensions are counted on one line, not listed one a line;
# with -no-extensions the line says none is taken.
for extensions in "" -no-extensions; do
  name="the driver's extensions${extensions:+, $extensions}"
  if run "$name" $extensions; then
    lines=$(grep -c "^GL_" "$log")
    [ "$lines" -eq 0 ] || fail "$name: $lines lines of extension names" "$log"
    pattern="^Extensions: the driver reports [0-9][0-9]*${extensions:+; none is taken (-no-extensions)}\$"
    [ "$(grep -c "$pattern" "$log")" -eq 1 ] && echo "ok   $name" || fail "$name: no one line '$pattern'" "$log"
  fi
done

# Larger than the display, though the device draws it: the window fits the
# display, which is the size stored; so is a size an earlier run stored.
fitted="The window size 4000 x 3000 is larger than the display (1440 x 900): the window is 1440 x 900"
stored_size() { python3 -c "import json, sys; v = json.load(sys.stdin); print(v['Screenmanager Resolution Width'], v['Screenmanager Resolution Height'])" <<<"$(preferences)"; }
if run "beyond the display" -screen-width 4000 -screen-height 3000; then
  has_lines "beyond the display" "$fitted"
  [ "$(stored_size)" = "1440 900" ] && echo "ok   beyond the display: the fitted size stored" ||
    fail "beyond the display: preferences $(preferences)"
fi
store "Screenmanager Resolution Width" 4000 "Screenmanager Resolution Height" 3000
if run "stored beyond the display"; then
  has_lines "stored beyond the display" "$fitted"
  [ "$(stored_size)" = "1440 900" ] && echo "ok   stored beyond the display: the fitted size stored" ||
    fail "stored beyond the display: preferences $(preferences)"
fi

# A full-screen mode without a value is named, given empty or not at all.
for given in "''" "none"; do
  fullscreen_option=(-screen-fullscreen)
  [ "$given" = none ] || fullscreen_option+=("")
  if run "full-screen mode without a value: $given" "${fullscreen_option[@]}"; then
    has_lines "full-screen mode without a value: $given" "Ignoring -screen-fullscreen: it has no value"
  fi
done
# A full-screen mode that is no number leaves the stored one as it was.
store "Screenmanager Is Fullscreen mode" 1
if run "full-screen mode no number" -screen-fullscreen abc; then
  has_lines "full-screen mode no number" \
    "Ignoring -screen-fullscreen abc: the full-screen mode is a whole number (0 for a window, 1 for full screen)"
  case "$(preferences)" in
    *'"Screenmanager Is Fullscreen mode":1'*) echo "ok   full-screen mode no number: the stored mode kept" ;;
    *) fail "full-screen mode no number: preferences $(preferences)" ;;
  esac
fi

# Full screen with no window manager to carry it out: the window covers the
# display itself, and the display shows the whole picture in its own
# proportions (the stored 640 x 480 at 1200 x 900, black bars beside it: the
# cube on the clear colour, round the display's centre), not the corner of a
# picture drawn for a larger window, nor one stretched out of its shape.
# letterboxed_shown: a screenshot of the display, read into x0 y0 x1 y1 (the
# picture, unlike the black of the bars), clear (its share of the clear
# colour) and bars (the bars' share of black); true when it shows the whole
# 640 x 480 picture at 1200 x 900 in the display's middle.
letterboxed_shown() {
  python3 "$here/x11-screenshot.py" "$work/screen.png" || return 1
  read -r x0 y0 x1 y1 < <(python3 "$here/png-probe.py" bounds "$work/screen.png")
  clear=$(python3 "$here/png-probe.py" share "$work/screen.png" 120 0 1319 899 20,24,36 34,38,50)
  bars=$(python3 "$here/png-probe.py" share "$work/screen.png" 0 0 119 899 0,0,0 8,8,8)
  at_least "$clear" 0.8 && at_least "$bars" 0.99 &&
    at_least 4 "$(python3 -c "print(abs($x0 - 120) + abs($y0) + abs($x1 - 1319) + abs($y1 - 899))")"
}
# full_screen_case <name> <data folder>: the game with -screen-fullscreen 1
# shows its whole picture in its own proportions within 10 s.
full_screen_case() {
  log="$work/full-screen-$1.log"
  HOME="$work/home-full-screen-$1" "$player" -force-glcore -screen-fullscreen 1 -datafolder "$2" >"$log" 2>&1 </dev/null &
  pid=$!
  shown=0
  if wait_for_line "$log" "$pid" "^Spinner started$"; then
    for _ in $(seq 1 40); do
      letterboxed_shown && { shown=1; break; }
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.25
    done
  fi
  if [ "$shown" -eq 1 ]; then
    echo "ok   full screen of a $1 game without a window manager covers the display, the picture in its own proportions"
  elif [ -f "$work/screen.png" ]; then
    fail "full screen ($1): the picture at $x0 $y0 $x1 $y1 (120 0 1319 899 wanted), $clear of it clear colour, the bars $bars black" "$log"
  else
    fail "full screen ($1): no screen to read" "$log"
  fi
  kill -INT "$pid" 2>/dev/null
  wait_for_end "$pid" 20 || fail "full screen ($1): still running 20 s after SIGINT" "$log"
}
full_screen_case fixed "$work/stays"
build_sample "$work/resizable-full-screen" -window resizable || fail "making the resizable sample for full screen"
full_screen_case resizable "$work/resizable-full-screen"

# Under a window manager (openbox): a game that allows resizing gets a window
# without size limits, and its own size back out of the window manager's
# full screen; a fixed one keeps its size, and the window manager's own full
# screen (a request as its keys make) fills the display as the player's does,
# and leaving it gives the window back.
if command -v openbox >/dev/null; then
  openbox --sm-disable --config-file /dev/null >"$work/openbox.log" 2>&1 &
  manager=$!
  build_sample "$work/resizable" -window resizable || fail "making the resizable sample"
  # on_window_manager <name> <data folder> <player options...>: the game in
  # its window, listed by the window manager; sets pid and log.
  on_window_manager() {
    log="$work/$1.log"
    HOME="$work/home-$1" "$player" "${@:3}" -datafolder "$2" >"$log" 2>&1 </dev/null &
    pid=$!
    wait_for_line "$log" "$pid" "^Spinner started$" && python3 "$here/x11-wm-full-screen.py" limits "$pid" >/dev/null 2>&1 ||
      for _ in $(seq 1 50); do
        python3 "$here/x11-wm-full-screen.py" limits "$pid" >/dev/null 2>&1 && break
        sleep 0.1
      done
  }
  # The window's limits come from the window itself, whichever device draws
  # in it: the resizable game runs on one.
  on_window_manager resizable "$work/resizable" -force-glcore
  limits=$(python3 "$here/x11-wm-full-screen.py" limits "$pid")
  [ "$limits" = "0 0 0 0" ] && echo "ok   a resizable game's window has no size limits" ||
    fail "resizable game: the window's limits are '$limits'" "$log"
  kill -INT "$pid"
  wait_for_end "$pid" 20 || fail "resizable game: still running 20 s after SIGINT" "$log"
  # Out of the window manager's full screen a resizable game has its own
  # size again, inside the display, and that is the size stored: the size it
  # was given, and the size the window manager resized it to. Each step waits
  # for frames the game draws (its picture changing), not for a time.
  wm=$here/x11-wm-full-screen.py
  for case in given resized; do
    if [ "$case" = given ]; then
      on_window_manager "own-size-$case" "$work/resizable" -force-glcore -screen-width 900 -screen-height 500
    else
      on_window_manager "own-size-$case" "$work/resizable" -force-glcore
      python3 "$wm" resize "$pid" 900 500 && python3 "$wm" frames "$pid" 10 ||
        fail "own size ($case): the window manager did not resize the window to 900 x 500" "$log"
    fi
    before=$(python3 "$wm" size "$pid")
    if python3 "$wm" on "$pid" && python3 "$wm" frames "$pid" 10 && python3 "$wm" off "$pid" &&
      python3 "$wm" frames "$pid" 10; then
      read -r width height bottom < <(python3 "$wm" size "$pid")
      kill -INT "$pid"
      wait_for_end "$pid" 20 || fail "own size ($case): still running 20 s after SIGINT" "$log"
      stored=$(python3 -c "import glob, json, sys; v = json.load(open(glob.glob(sys.argv[1] + '/.config/norvo/*/prefs.json')[0])); print(v['Screenmanager Resolution Width'], v['Screenmanager Resolution Height'], v['Screenmanager Is Fullscreen mode'])" "$work/home-own-size-$case")
      if [ "$width $height" = "900 500" ] && [ "$bottom" -le 900 ] && [ "$stored" = "900 500 0" ]; then
        echo "ok   out of the window manager's full screen ($case): the window is 900 x 500 again, inside the display; 900 x 500 stored"
      else
        fail "out of the window manager's full screen ($case): the window is $width x $height (before: $before), its frame's bottom at $bottom of 900; stored '$stored' (width, height, full screen)" "$log"
      fi
    else
      fail "own size ($case): the window manager's full screen not carried out and left, or no frames drawn" "$log"
      kill -INT "$pid"
      wait_for_end "$pid" 20
    fi
  done
  for device in -force-glcore -force-opengl; do
    on_window_manager "window-manager-full-screen$device" "$work/stays" "$device"
    limits=$(python3 "$here/x11-wm-full-screen.py" limits "$pid")
    [ "$limits" = "640 480 640 480" ] || fail "fixed game ($device): the window's limits are '$limits'" "$log"
    if python3 "$here/x11-wm-full-screen.py" on "$pid"; then
      # The picture made for the display shows within 5 s. The legacy
      # device's down-scaled picture is its blit's: there the clear colour
      # need only reach past the window's own size.
      wanted=0.8
      [ "$device" = -force-opengl ] && wanted=0.05
      clear=0
      shown=0
      for _ in $(seq 1 20); do
        sleep 0.25
        if [ "$device" = -force-opengl ]; then
          python3 "$here/x11-screenshot.py" "$work/screen.png" || continue
          clear=$(python3 "$here/png-probe.py" share "$work/screen.png" 0 0 1439 899 20,24,36 34,38,50)
          at_least "$clear" "$wanted" && break
        elif letterboxed_shown; then
          shown=1
          break
        fi
      done
      # Its size limits lifted, the window covers the display.
      limits=$(python3 "$here/x11-wm-full-screen.py" limits "$pid")
      if [ "$limits" != "0 0 0 0" ]; then
        fail "window manager's full screen ($device): the window keeps its limits '$limits'" "$log"
      elif [ "$device" = -force-opengl ]; then
        at_least "$clear" "$wanted" && echo "ok   the window manager's full screen covers the display ($device)" ||
          fail "window manager's full screen ($device): clear colour on $clear of the display" "$log"
      elif [ "$shown" -eq 1 ]; then
        echo "ok   the window manager's full screen fills the display, the picture in its own proportions ($device)"
      else
        fail "window manager's full screen ($device): the picture at $x0 $y0 $x1 $y1 (120 0 1319 899 wanted), $clear of it clear colour, the bars $bars black" "$log"
      fi
      # The window manager's state changes first; the game gives its window
      # its limits back as it reads the change, in one of its next frames.
      python3 "$here/x11-wm-full-screen.py" off "$pid" && python3 "$here/x11-wm-full-screen.py" frames "$pid" 10 ||
        fail "window manager's full screen ($device): not left, or no frames drawn after" "$log"
      limits=$(python3 "$here/x11-wm-full-screen.py" limits "$pid")
      [ "$limits" = "640 480 640 480" ] && echo "ok   leaving it gives the window back ($device)" ||
        fail "after the window manager's full screen ($device): the window's limits are '$limits'" "$log"
    else
      fail "window manager's full screen ($device): not carried out" "$log"
    fi
    kill -INT "$pid"
    wait_for_end "$pid" 20 || fail "window manager's full screen: still running 20 s after SIGINT" "$log"
    [ "${end_status:-1}" -eq 0 ] || fail "window manager's full screen ($device): exit code $end_status" "$log"
  done
  kill "$manager" 2>/dev/null
  wait "$manager" 2>/dev/null
else
  echo "skip the window manager's full screen and resizing: openbox is not installed"
fi

# A tight machine in the window, in the optimised player (the sanitizer's
# shadow memory no limit here leaves room for): under limits below what the
# game maps at rest, each run ends by itself, with exit code 0, 1 with a line
# saying why, 71 (a script out of memory), or, where the driver itself fails
# (a double free while it makes a context), as killed by the signal after the
# crash line, within the crash handler's bound, without the script runtime's
# own report.
# At rest under a limit far above what the game maps (64 GB), as the fault
# runs measure it: the player keeps the C library's arenas few there.
log="$work/window-at-rest.log"
(ulimit -v $((64 << 20)) && HOME="$work/home-tight" exec "$optimised" -force-glcore -datafolder "$work/stays") \
  >"$log" 2>&1 </dev/null &
pid=$!
at_rest=0
if wait_for_line "$log" "$pid" "^Spinner started$"; then
  sleep 1
  at_rest=$(awk '/^VmPeak:/ { print $2 }' "/proc/$pid/status")
fi
kill -INT "$pid"
wait_for_end "$pid" 20 || fail "window at rest: still running 20 s after SIGINT" "$log"
if [ "${at_rest:-0}" -le 0 ]; then
  fail "window at rest: the game did not start" "$log"
else
  tight_failures=$failures
  outcomes=""
  for percent in 90 75 60 45 30; do
    limit=$((at_rest * percent / 100))
    log="$work/window-tight-$percent.log"
    (ulimit -v "$limit" && HOME="$work/home-tight" exec timeout -s KILL 40 "$optimised" -force-glcore -datafolder "$work/quits") \
      >"$log" 2>&1 </dev/null
    status=$?
    outcomes="$outcomes $percent%:$status"
    threads_ended "$log" || fail "window, address space of $percent%: threads left running at the exit" "$log"
    case $status in
      0 | 71) ;;
      1) grep -qE "^(Failed to |The script runtime cannot go on after the error above|The process ends with exit code 1 from a library the player calls)" "$log" ||
           fail "window, address space of $percent% ($limit kB of $at_rest): exit code 1 without a line saying why" "$log" ;;
      132 | 134 | 135 | 136 | 139)
        grep -q "^Receiving unhandled NULL exception$" "$log" ||
          fail "window, address space of $percent% ($limit kB of $at_rest): exit code $status without the crash line" "$log" ;;
      *) fail "window, address space of $percent% ($limit kB of $at_rest): exit code $status" "$log" ;;
    esac
    grep -q "Native Crash Reporting" "$log" &&
      fail "window, address space of $percent%: the script runtime's own report ran" "$log"
  done
  [ "$failures" -eq "$tight_failures" ] && echo "ok   tight address space in the window: every run ends by itself (exit codes$outcomes)"
fi

[ "$failures" -eq 0 ]
