#!/usr/bin/env bash
# Runs the cube with a script of one's own (Samples/SpinningCube/Checks/
# OwnGameSpinner.cs) as a new user's small game meets the player in its
# first minutes: each case is one probe of the script, and must end on its
# own with its exit code and the script's lines in order.
#   check-own-game.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                     <Assembly-CSharp.dll of the check> <framework folder> <scratch folder>
#                     <the jukebox's data folder> <the recorder plug-in's shared object>
. "$(dirname "$0")/sample-check-common.sh" own-game "$@"
jukebox=$8
recorder=$9

build_sample "$work/game" || { echo "FAIL making the game"; exit 1; }

# probe_case <name> <exit code> <data folder, or "" for none given> <probe>
# [VAR=value...], then the lines expected in order on stdin (the script's
# lines start "Own game: "; read from the file own_log when set, which the
# options of the array own_options name with -logfile): the run must end within 60 s with that code, no
# sanitizer report, no thread left running and no error or warning entry
# the samples' list does not allow (unless own_errors_logged is set).
probe_case() {
  local name=$1 code=$2 game=$3 probe=$4 log="$work/$1.log"
  shift 4
  local started=("$player" -batchmode ${own_options[@]+"${own_options[@]}"})
  [ -n "$game" ] && started+=(-datafolder "$game")
  env OWN_GAME_PROBE="$probe" "$@" timeout -s KILL 60 "${started[@]}" >"$log" 2>&1 </dev/null
  local status=$?
  [ -n "${own_log:-}" ] && log=$own_log
  [ "$status" -eq "$code" ] || { fail "$name: exit code $status, expected $code" "$log"; cat >/dev/null; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; cat >/dev/null; return 1; }
  threads_ended "$log" || { fail "$name: threads left running at the exit" "$log"; cat >/dev/null; return 1; }
  [ -n "${own_errors_logged:-}" ] || log_clean "$log" >"$work/$name.kinds" ||
    { fail "$name: entries the log may not hold" "$work/$name.kinds"; cat >/dev/null; return 1; }
  local missing
  missing=$(missing_in_order "$log") || { fail "$name: missing (in order) '$missing'" "$log"; return 1; }
  echo "ok   $name"
}

# The game with a file of its own in StreamingAssets, as loose files and
# as the archive alone, beside the executable and inside a bundle.
mkdir -p "$work/game/StreamingAssets"
printf 'hello from the game' >"$work/game/StreamingAssets/hello.txt"
cp -r "$work/game" "$work/archived"
(cd "$work/archived" && rm $loose_files)
mkdir -p "$work/beside"
cp -r "$work/game" "$work/beside/Data"
ln "$player" "$work/beside/norvo-player" 2>/dev/null || cp "$player" "$work/beside/norvo-player"
mkdir -p "$work/Spin.app/Contents/MacOS"
cp -r "$work/game" "$work/Spin.app/Contents/Data"
ln "$player" "$work/Spin.app/Contents/MacOS/norvo-player" 2>/dev/null ||
  cp "$player" "$work/Spin.app/Contents/MacOS/norvo-player"

# Most cases go in lanes side by side, each in a home of its own (in_home_lane),
# beside those that follow, and end at the last join_background; each keeps
# its bounds.

# Out of memory, in a heap held to 128 MB by the user's collector options
# (with the collector that does not mark while scripts run, as the player's
# own hold under an address-space limit has it): one request larger than the
# heap could ever hold throws as any other exception, logged, and the game
# goes on, as it does when such requests come further apart than 300 frames
# or while the heap grows beside them; asked for in every frame while the
# heap cannot grow, the third ends the player with 71; a heap the scripts
# fill, with large arrays (an OutOfMemoryException) or small ones (the
# runtime finds no room for its own blocks), ends the player with 71 every
# time, after the line that says so.
out_of_memory_cases() {
  own_errors_logged=1
  huge=$((512 << 20))
  probe_case "one request larger than the heap" 0 "$work/game" "huge request" MONO_GC_PARAMS=max-heap-size=128m \
    OWN_GAME_BYTES=$huge <<LINES
Own game: asks for $huge bytes, request 1
OutOfMemoryException: Insufficient memory to continue the execution of the program.
Own game: went on after the request it could not get
LINES
  probe_case "requests larger than the heap 301 frames apart" 0 "$work/game" "huge request" \
    MONO_GC_PARAMS=max-heap-size=128m OWN_GAME_BYTES=$huge OWN_GAME_EVERY=301 OWN_GAME_TIMES=4 <<LINES
Own game: asks for $huge bytes, request 4
Own game: went on after the 4 requests it could not get
LINES
  probe_case "requests larger than the heap in every frame, the heap growing by 20 MB a frame" 0 "$work/game" \
    "huge request" MONO_GC_PARAMS=max-heap-size=128m OWN_GAME_BYTES=$huge OWN_GAME_EVERY=1 OWN_GAME_TIMES=4 \
    OWN_GAME_KEPT=$((20 << 20)) <<LINES
Own game: asks for $huge bytes, request 4
Own game: went on after the 4 requests it could not get
LINES
  name="requests larger than the heap in every frame"
  if probe_case "$name" 71 "$work/game" "huge request" MONO_GC_PARAMS=max-heap-size=128m OWN_GAME_BYTES=$huge \
    OWN_GAME_EVERY=1 OWN_GAME_TIMES=10 <<LINES
Own game: asks for $huge bytes, request 3
A script ran out of memory (OutOfMemoryException: Insufficient memory to continue the execution of the program.): the player quits with exit code 71
LINES
  then
    [ "$(grep -c "^OutOfMemoryException: " "$work/$name.log")" -eq 3 ] ||
      fail "$name: not 3 exceptions before the end" "$work/$name.log"
  fi
  for bytes in $((4 << 20)) 1000; do
    for run in 1 2 3; do
      probe_case "the heap filled with arrays of $bytes bytes, run $run" 71 "$work/game" "fill the heap" \
        MONO_GC_PARAMS=max-heap-size=128m,major=marksweep OWN_GAME_BYTES=$bytes <<LINES
A script ran out of memory (
): the player quits with exit code 71
LINES
      grep -q "^The script runtime cannot go on" "$work/the heap filled with arrays of $bytes bytes, run $run.log" &&
        fail "the heap filled with arrays of $bytes bytes, run $run: the end of a failed start"
    done
  done
}
in_home_lane out-of-memory out_of_memory_cases

# Exceptions and errors, logged as they are (own_errors_logged).
exception_cases() {
  own_errors_logged=1
  # A behaviour that throws from Awake, OnEnable, Start or Update, made by code
  # or loaded with the scene (the first one too), logs the exception with its
  # script's name in the trace, once; the game goes on.
  for probe in throws "first awake throws"; do
    if probe_case "exceptions from a behaviour's calls ($probe)" 0 "$work/game" "$probe" </dev/null; then
      case $probe in
        throws) thrown=("Thrower's Awake threw|Thrower.Awake ()" "Thrower's OnEnable threw|Thrower.OnEnable ()"
                        "Thrower's Start threw|Thrower.Start ()" "Thrower's Update threw|Thrower.Update ()"
                        "the loaded cube's Awake threw|Spinner.Awake ()") ;;
        *) thrown=("the first scene's cube's Awake threw|Spinner.Awake ()") ;;
      esac
      for entry in "${thrown[@]}"; do
        message=${entry%%|*} frame=${entry#*|}
        log="$work/exceptions from a behaviour's calls ($probe).log"
        [ "$(grep -c "^InvalidOperationException: $message$" "$log")" -eq 1 ] &&
          grep -A1 "^InvalidOperationException: $message$" "$log" | grep -qF "  at $frame" ||
          fail "exceptions from a behaviour's calls ($probe): '$message' not logged once with '$frame'" "$log"
      done
    fi
  done

  # A behaviour's error in every frame is written in full ten times, then
  # counted: in the console (standard output here), the log file and the
  # cleaned log alike, each repeat of the same text and trace counted once,
  # entries of the same text thrown elsewhere and entries of other texts
  # written as their own, the first copy with its trace.
  # folded_entry <name> <log> <entry as its count lines quote it (an extended
  # regular expression)> <how often it came>: said once to be counted from its
  # tenth copy on, its count lines adding up to the rest, the last saying all.
  folded_entry() {
    local name=$1 log=$2 quoted=$3 total=$4 said counted last
    said=$(grep -cE "^Repeated entry: $quoted was logged 10 times; its further repeats are counted, not written$" "$log")
    counted=$(sed -nE "s/^Repeated entry: $quoted came ([0-9]+) more times? \([0-9]+ in all\)$/\1/p" "$log" |
      awk '{ sum += $1 } END { print sum + 0 }')
    last=$(sed -nE "s/^Repeated entry: $quoted came [0-9]+ more times? \(([0-9]+) in all\)$/\1/p" "$log" | tail -1)
    [ "$said" -eq 1 ] && [ "$counted" -eq $((total - 10)) ] && [ "$last" = "$total" ] ||
      fail "$name: '$quoted' came $total times: said counted $said times, $counted counted, the last count line '$last' in all" "$log"
  }
  # repeats_folded <name> <log> <cleaned log or "">: the folding in the log the
  # probe's run wrote.
  repeats_folded() {
    local name=$1 log=$2 cleaned=$3 thrown copies n
    thrown=$(sed -n 's/^Own game: Repeater threw \([0-9]*\) times, Echo \([0-9]*\), Reader \([0-9]*\)$/\1 \2 \3/p' "$log")
    read -r repeater echo reader <<<"$thrown"
    if [ -z "$thrown" ] || [ "$repeater" -lt 50 ] || [ "$echo" -lt 50 ] || [ "$reader" -lt 50 ]; then
      fail "$name: the behaviours did not throw 50 times each: '$thrown'" "$log"
      return
    fi
    same="InvalidOperationException: the same text every frame"
    for file in "$log" $cleaned; do
      [ "$(grep -cx "$same" "$file")" -eq 20 ] ||
        fail "$name: not ten full copies of each of the two '$same' entries in $(basename "$file")" "$file"
      [ "$(grep -cx "TypeInitializationException: The type initializer for 'Broken' threw an exception." "$file")" -eq 10 ] ||
        fail "$name: not ten full copies of the static constructor's exception in $(basename "$file")" "$file"
      for n in $(seq 5 5 "$repeater"); do
        grep -qx "Repeater's frame $n" "$file" || { fail "$name: the error of frame $n is not written" "$file"; break; }
      done
      folded_entry "$name" "$file" "\"$same\" \(at Repeater\.Update \(\) .*\)" "$repeater"
      folded_entry "$name" "$file" "\"$same\" \(at Echo\.Update \(\) .*\)" "$echo"
      folded_entry "$name" "$file" "\"TypeInitializationException: The type initializer for 'Broken' threw an exception\.\" \(at .*\)" \
        "$reader"
    done
    # The first copies with their traces: the two places apart, and the
    # static constructor's own exception inside its runtime's.
    copies=$(grep -A1 -x "$same" "$log")
    [ "$(grep -c "^  at Repeater.Update ()" <<<"$copies")" -eq 10 ] && [ "$(grep -c "^  at Echo.Update ()" <<<"$copies")" -eq 10 ] &&
      grep -q "^Rethrow as InvalidOperationException: Broken's static constructor threw" "$log" ||
      fail "$name: the full copies lack their traces" "$log"
    echo "ok   $name: folded"
  }
  if probe_case "an error in every frame, in the console" 0 "$work/game" repeats OWN_GAME_FRAMES=100 </dev/null; then
    repeats_folded "an error in every frame, in the console" "$work/an error in every frame, in the console.log" ""
  fi
  own_log="$work/repeats-file.log"
  own_options=(-logfile "$own_log" -cleanedLogFile "$work/repeats-cleaned.log")
  if probe_case "an error in every frame, in the log file" 0 "$work/game" repeats OWN_GAME_FRAMES=100 </dev/null; then
    repeats_folded "an error in every frame, in the log file and the cleaned log" "$own_log" "$work/repeats-cleaned.log"
  fi
  own_log= own_options=()
}
in_home_lane exceptions exception_cases

# Names are bytes: a data folder and the log file in it whose names hold a
# backslash (as archives made elsewhere unpack), start with a dash, hold a
# line break or are not UTF-8 start the game, from loose files and from the
# archive alone, with and without Latin-1 as the runtime's external
# encoding; the script reads its file through dataPath and
# streamingAssetsPath. A name that is not UTF-8 reaches scripts through the
# player's link, named as the name reads in Latin-1. A stored path's folder
# too: the jukebox's clips read their sound bank ("sharedassets0.resource",
# named by its shared assets) from such folders.
names=('Games\Spin' '-Spin' $'Spin\nGame' $'caf\xe9' 'Spielstände')
labels=("backslash" "leading dash" "line break" "not UTF-8" "UTF-8 beyond ASCII")
# name_cases <index...>: the cases of those names.
name_cases() {
  local i folder files encodings shown
  for i in "$@"; do
    folder="$work/names/${names[$i]}"
    mkdir -p "$folder"
    cp -r "$work/game" "$folder/Loose"
    rm "$folder/Loose/data.norvo3d"
    cp -r "$work/archived" "$folder/Archive"
    for files in Loose Archive; do
      for encodings in "" latin1; do
        # Through the link where the runtime would open other bytes.
        shown="'${folder//$'\n'/\\n}/$files"
        [ "${labels[$i]}" = "not UTF-8" ] && shown="/café/$files"
        [ "${labels[$i]}" = "UTF-8 beyond ASCII" ] && [ -n "$encodings" ] && shown="/Spielstände/$files"
        own_log="$folder/$files${encodings:+-$encodings}.log"
        own_options=(-logfile "$own_log")
        probe_case "${labels[$i]} in the data folder's name, $files${encodings:+, external encoding $encodings}" 0 \
          "$folder/$files" folders OWN_GAME_FILE=StreamingAssets/hello.txt ${encodings:+MONO_EXTERNAL_ENCODINGS=$encodings} <<LINES
$shown': reads 'hello from the game', the game's files listed True
$shown/StreamingAssets': reads 'hello from the game'
LINES
      done
    done
    own_log= own_options=()
    cp -r "$jukebox" "$folder/Jukebox"
    probe_case "${labels[$i]} in the name of the folder of a stored path" 0 "$folder/Jukebox" none \
      SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/jukebox-$i.raw" SDL_DISKAUDIODELAY=0 MONO_EXTERNAL_ENCODINGS=latin1 <<LINES
Jukebox finished
LINES
  done
}
in_home_lane names-1 name_cases 0 1
in_home_lane names-2 name_cases 2 3
in_home_lane names-3 name_cases 4

# The native plug-in a game ships (the recorder, imported as
# "NorvoTestRecorder"), in each place the player or the script runtime finds
# it: as the player finds one, a bundle in the application's
# Contents/Plugins; beside the script assemblies, and on the loader's library
# path, where the runtime's own search finds it. Wherever it is, it gets its
# load entry and the device's event before it answers its first call, then
# the render event the script raises, and the project's spatializer is its
# effect. Without it the call raises DllNotFoundException.
plug_in_cases() {
  build_sample "$work/plug-in" -spatializer "Recorder Spatializer" || fail "making the game of the plug-in"
  mkdir -p "$work/plug-in.app/Contents/MacOS" "$work/plug-in.app/Contents/Plugins"
  cp -r "$work/plug-in" "$work/plug-in.app/Contents/Data"
  ln "$player" "$work/plug-in.app/Contents/MacOS/norvo-player" 2>/dev/null ||
    cp "$player" "$work/plug-in.app/Contents/MacOS/norvo-player"
  cp "$recorder" "$work/plug-in.app/Contents/Plugins/NorvoTestRecorder.bundle"
  cp -r "$work/plug-in" "$work/plug-in-managed"
  cp "$recorder" "$work/plug-in-managed/Managed/libNorvoTestRecorder.so"
  mkdir -p "$work/library-path"
  cp "$recorder" "$work/library-path/libNorvoTestRecorder.so"
  told="Own game: plug-in told on its first call 'A:load(renderer 4);A:device(4,0);', then 'A:render(42);A:spatializer;'"
  player="$work/plug-in.app/Contents/MacOS/norvo-player" probe_case "a plug-in in the bundle's plug-in folder" 0 "" \
    plug-in <<<"$told"
  probe_case "a plug-in beside the script assemblies" 0 "$work/plug-in-managed" plug-in <<<"$told"
  probe_case "a plug-in on the loader's library path" 0 "$work/plug-in" plug-in LD_LIBRARY_PATH="$work/library-path" \
    <<<"$told"
  probe_case "a plug-in the game does not ship" 0 "$work/plug-in" plug-in <<<"Own game: plug-in not found: NorvoTestRecorder"
}
in_home_lane plug-in plug_in_cases

# The first scene is its build-settings entry from its first frame, so the
# usual restart by its name, and a load by the path it reports, load it.
probe_case "first scene restarted by its name and path" 0 "$work/game" restart <<LINES
Own game: start 1 in 'SpinningCube' at 'Assets/SpinningCube.scene', build index 0, found by name True, by path True
Own game: start 2 in 'SpinningCube' at 'Assets/SpinningCube.scene', build index 0, found by name True, by path True
Own game: start 3 in 'SpinningCube' at 'Assets/SpinningCube.scene', build index 0, found by name True, by path True
LINES

# Application.dataPath is a folder that holds the game: the data folder
# (given or found beside the executable, loose files or the archive alone),
# and a bundle's "Contents" where the player runs inside a bundle layout.
probe_case "dataPath of a data folder given" 0 "$work/game" folders OWN_GAME_FILE=StreamingAssets/hello.txt <<LINES
Own game: dataPath '$work/game': reads 'hello from the game', the game's files listed True
Own game: streamingAssetsPath '$work/game/StreamingAssets': reads 'hello from the game'
LINES
probe_case "dataPath of the archive alone" 0 "$work/archived" folders OWN_GAME_FILE=StreamingAssets/hello.txt <<LINES
Own game: dataPath '$work/archived': reads 'hello from the game', the game's files listed True
LINES
player="$work/beside/norvo-player" probe_case "dataPath of the data folder beside the executable" 0 "" folders \
  OWN_GAME_FILE=StreamingAssets/hello.txt <<LINES
Own game: dataPath '$work/beside/Data': reads 'hello from the game', the game's files listed True
LINES
player="$work/Spin.app/Contents/MacOS/norvo-player" probe_case "dataPath inside a bundle" 0 "" folders \
  OWN_GAME_FILE=Data/StreamingAssets/hello.txt <<LINES
Own game: dataPath '$work/Spin.app/Contents': reads 'hello from the game', the game's files listed False, 2 entries
Own game: streamingAssetsPath '$work/Spin.app/Contents/Data/StreamingAssets': reads 'hello from the game'
LINES

# A batch run keeps the script's target frame rate, and without one the
# default cap of 1000 a second, whatever vertical sync the quality level
# asks for: the null device keeps none. The paced runs mostly wait for
# their pace, each judged on its own lower bound: they go side by side, in
# homes of their own, beside the cases that follow.
build_sample "$work/vsync-2" -vsync-count 2 || fail "making the game with a vertical sync count of 2"
for game in game vsync-2; do
  mkdir -p "$work/home-pace-60-$game" "$work/home-pace-default-$game"
  in_background "pace-60-$game" probe_case "batch pace at 60 a second ($game)" 0 "$work/$game" pace \
    HOME="$work/home-pace-60-$game" OWN_GAME_RATE=60 OWN_GAME_FRAMES=60 <<LINES
Own game: 60 frames at 60 a second took the real time they take at least True, the game time True, the 0.25 s coroutine ticked as often True
LINES
  in_background "pace-default-$game" probe_case "batch pace by default ($game)" 0 "$work/$game" pace \
    HOME="$work/home-pace-default-$game" OWN_GAME_FRAMES=1000 <<LINES
Own game: 1000 frames at 1000 a second took the real time they take at least True, the game time True, the 0.25 s coroutine ticked as often True
LINES
done

# The built-in primitives: CreatePrimitive's objects hold their meshes, of
# one unit (the capsule and cylinder two high, the plane ten a side); batch
# mode's screen is the size a window of the game starts at, so the camera's
# aspect and screen points are a window's.
probe_case "primitives and the batch screen" 0 "$work/game" primitives <<LINES
Own game: screen 640 x 480, camera aspect 1.33
Own game: Sphere extents 0.50 0.50 0.50, at
Own game: Capsule extents 0.50 1.00 0.50, at
Own game: Cylinder extents 0.50 1.00 0.50, at
Own game: Cube extents 0.50 0.50 0.50, at
Own game: Plane extents 5.00 0.00 5.00, at
Own game: Quad extents 0.50 0.50 0.00, at
LINES

# Preferences are the game's own: two games (bundle identifiers of their
# own) run by one player keep a file each, so one's PlayerPrefs.DeleteAll()
# leaves the other's "best"; each game's first run takes over the keys of
# the file every game shared before, which keeps them.
home="$work/prefs-home"
shared="$home/.config/norvo/$(basename "$player")/prefs.json"
mkdir -p "$(dirname "$shared")"
printf '{"best":"41"}' >"$shared"
build_sample "$work/game-a" -bundle-identifier com.norvo.GameA || fail "making game A"
build_sample "$work/game-b" -bundle-identifier com.norvo.GameB || fail "making game B"
probe_case "preferences: game A's first run takes over the shared keys" 0 "$work/game-a" prefs HOME="$home" \
  OWN_GAME_BEST=100 <<LINES
The game's preferences '$home/.config/norvo/com.norvo.GameA/prefs.json' start from the 1 keys of the file every game shared, '$shared', which keeps them
Own game: best '41'
LINES
probe_case "preferences: game B deletes all of its own" 0 "$work/game-b" prefs HOME="$home" OWN_GAME_DELETE_ALL=1 <<LINES
Own game: best '41'
LINES
probe_case "preferences: game A keeps its own after B's DeleteAll" 0 "$work/game-a" prefs HOME="$home" <<LINES
Own game: best '100'
LINES
probe_case "preferences: game B's are gone, not taken over again" 0 "$work/game-b" prefs HOME="$home" <<LINES
Own game: best 'none'
LINES
grep -q '"best":"41"' "$shared" && echo "ok   preferences: the shared file keeps its keys" ||
  fail "preferences: the shared file lost its keys" "$shared"

# The help button's page goes to the desktop's opener: an xdg-open first on
# the PATH records what it was handed.
mkdir -p "$work/opener"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/opened"\n' "$work" >"$work/opener/xdg-open"
chmod +x "$work/opener/xdg-open"
page="https://norvo.example/help?topic=first steps&lang=en"
if probe_case "a page opened from a script" 0 "$work/game" "open a page" PATH="$work/opener:$PATH" OWN_GAME_URL="$page" \
  <<<"Own game: asked for the page"; then
  for _ in $(seq 1 600); do [ -s "$work/opened" ] && break; sleep 0.1; done
  opened=$(cat "$work/opened" 2>/dev/null)
  [ "$opened" = "$page" ] || fail "a page opened from a script: the opener got '$opened', not '$page'"
fi

probe_case "the camera and microphone asked for, and the advertising identifier" 0 "$work/game" permissions <<LINES
Own game: authorization done at once: True
Own game: camera True, microphone True
Own game: advertising identifier on its way: False
LINES

# The paced runs and the lanes end here.
join_background

[ "$failures" -eq 0 ]
