#!/usr/bin/env bash
# The sample builder keeps the engine's lines out of a build's output: a
# data folder written whole prints nothing and leaves the engine's log in
# "<data folder>-build.log" beside it; a sample that cannot be written says
# so on standard error, naming the sample and what is missing, exit 1. Its
# usage line and the samples' page name every option it reads. A game it
# builds is found as a built game: the cube's script replaced by one that
# looks up the shaders the scene ships by name and loads build index 0.
# The errors and warnings its engine logs while it writes are printed, but for
# those its list of known noise names: the playground, written with the list
# the build passes, prints nothing; without it, the three it is known for.
#   check-sample-builder.sh <norvo-sample-builder> <sample folder> <managed folder> <Assembly-CSharp.dll>
#                           <framework folder> <norvo-player> <Assembly-CSharp.dll of the built-game check>
#                           <playground folder> <the playground's Assembly-CSharp.dll>
set -u
builder=$1 sources=$2 managed=$3 scripts=$4 framework=$5 player=$6 built_game_scripts=$7
playground=$8 playground_scripts=$9
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/norvo-builder.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $1"; [ -z "${2:-}" ] || sed 's/^/    /' "$2"; failures=$((failures + 1)); }

build() {
  local folder=$1
  shift
  "$builder" "$folder" -sources "$sources" -managed "$managed" -scripts "$scripts" -framework "$framework" "$@" \
    >"$work/out" 2>&1
}

build "$work/Data"
status=$?
if [ "$status" -ne 0 ]; then
  fail "the cube's data folder: exit code $status" "$work/out"
elif [ -s "$work/out" ]; then
  fail "the cube's data folder printed lines of its own" "$work/out"
elif [ ! -s "$work/Data-build.log" ] || ! grep -q 'Physics services on' "$work/Data-build.log"; then
  fail "the engine's log is not in $work/Data-build.log"
else
  echo "ok   a data folder written whole prints nothing; the engine's lines are in its build log"
fi

build "$work/Broken/" -shaders "$work/no-shaders"
status=$?
if [ "$status" -ne 1 ]; then
  fail "a missing shader folder: exit code $status, not 1" "$work/out"
elif ! grep -q "^norvo-sample-builder: the SpinningCube sample: could not read $work/no-shaders/" "$work/out"; then
  fail "a missing shader folder is not named with the sample" "$work/out"
elif grep -q 'Physics services on' "$work/out"; then
  fail "a failed build printed the engine's lines" "$work/out"
elif [ ! -s "$work/Broken-build.log" ]; then
  fail "a failed build left no log beside its data folder"
else
  echo "ok   a missing shader folder is named with the sample, exit 1"
fi
# The playground's engine entries: none printed with the known noise, each
# printed, naming the build log, without it.
playground_build() {
  "$builder" "$work/$1" -sample Playground -sources "$playground" -shaders "$sources" -managed "$managed" \
    -scripts "$playground_scripts" -framework "$framework" "${@:2}" >"$work/out" 2>&1
}
if ! playground_build Noise -engine-noise "$here/sample-builder-noise.txt"; then
  fail "the playground with its known noise: exit code $?" "$work/out"
elif [ -s "$work/out" ]; then
  fail "the playground with its known noise printed lines" "$work/out"
elif ! playground_build Loud; then
  fail "the playground without its known noise: exit code $?" "$work/out"
else
  printed=$(grep -c "^norvo-sample-builder: the Playground sample: the engine logged \(an error\|a warning\): .* (in $work/Loud-build.log)$" "$work/out")
  if [ "$printed" -ne 3 ] || ! grep -q "logged an error: Unable to find shaders used for the terrain engine" "$work/out"; then
    fail "the playground without its known noise: $printed of its 3 engine entries printed" "$work/out"
  else
    echo "ok   the engine's errors and warnings are printed, but for the known noise"
  fi
fi
# A run that fails leaves nothing a player would take for a whole game: a
# folder it made is removed, one that was there loses its game files.
scripts_given=$scripts
scripts="$work/no-such-assembly.dll"
build "$work/Unscripted"
status=$?
if [ "$status" -ne 1 ] || [ -e "$work/Unscripted" ]; then
  fail "a missing script assembly: exit code $status, the data folder left: $(ls "$work/Unscripted" 2>&1 | tr '\n' ' ')" "$work/out"
elif ! grep -q "^norvo-sample-builder: the SpinningCube sample: could not write the data folder $work/Unscripted; it is removed; the engine's log, which says why, is kept beside it: $work/Unscripted-build.log$" "$work/out"; then
  fail "a missing script assembly: the failure does not say the folder is removed and where its log is kept" "$work/out"
else
  echo "ok   a missing script assembly: exit 1, no data folder left"
fi
mkdir -p "$work/Rebuilt"
build "$work/Rebuilt"
status=$?
if [ "$status" -ne 1 ] || [ -e "$work/Rebuilt/globalgamemanagers" ] || [ -e "$work/Rebuilt/data.norvo3d" ]; then
  fail "a missing script assembly in a folder that was there: exit code $status, its game files left" "$work/out"
elif ! grep -q "; its game files are removed, so no player takes it for a game; the engine's log, which says why, is kept beside it: $work/Rebuilt-build.log$" "$work/out"; then
  fail "a missing script assembly in a folder that was there: the failure does not say what is removed" "$work/out"
else
  echo "ok   a missing script assembly in a folder that was there: exit 1, its game files removed"
fi
# An assembly without the scene's script class, and a file that is no
# assembly: each named with what is wrong, exit 1, no data folder left.
scripts="$managed/NorvoEngine.dll"
build "$work/Classless"
status=$?
if [ "$status" -ne 1 ] || [ -e "$work/Classless" ]; then
  fail "scripts without the scene's class: exit code $status, the data folder left" "$work/out"
elif ! grep -q "^norvo-sample-builder: the SpinningCube sample: the scripts $scripts define no class Spinner, which the scene's scripts name: the game would run without them$" "$work/out"; then
  fail "scripts without the scene's class: the class is not named" "$work/out"
else
  echo "ok   scripts without the scene's class: named, exit 1, no data folder left"
fi
scripts="$work/not-an-assembly.dll"
echo "not an assembly" >"$scripts"
build "$work/Unreadable"
status=$?
if [ "$status" -ne 1 ] || [ -e "$work/Unreadable" ]; then
  fail "scripts that are no assembly: exit code $status, the data folder left" "$work/out"
elif ! grep -q "^norvo-sample-builder: the SpinningCube sample: the scripts $scripts cannot be read as an assembly$" "$work/out"; then
  fail "scripts that are no assembly: not named" "$work/out"
else
  echo "ok   scripts that are no assembly: named, exit 1, no data folder left"
fi
scripts=$scripts_given

# A value an option does not take, an option it has not, and an option
# without its value: each named before the usage, exit code 2.
for refused in "-exit-code -1|'-1' is no value -exit-code takes" "-frame-rate 0|'0' is no value -frame-rate takes" \
  "-sample Nothing|'Nothing' is no value -sample takes" "-no-such-option 1|'-no-such-option' is not an option of the builder" \
  "-quit-after|-quit-after has no value"; do
  given=${refused%%|*}
  # shellcheck disable=SC2086
  "$builder" "$work/Refused" -sources "$sources" -managed "$managed" -scripts "$scripts_given" -framework "$framework" \
    $given >"$work/refused.out" 2>&1
  status=$?
  if [ "$status" -ne 2 ] || ! grep -qxF "norvo-sample-builder: ${refused#*|}" "$work/refused.out" ||
    ! grep -q "^usage: " "$work/refused.out"; then
    fail "refused $given: exit code $status, expected 2, '${refused#*|}' and the usage" "$work/refused.out"
  else
    echo "ok   refused $given: named before the usage"
  fi
done
# Every option the builder reads, in its usage line and on the samples' page.
"$builder" >"$work/usage" 2>&1
status=$?
options=$(grep -o 'name == "-[a-z-]*"' "$here/../Runtime/Application/Tools/SampleBuilder.cpp" | sed 's/name == "\(.*\)"/\1/' | sort -u)
if [ "$status" -ne 2 ] || [ -z "$options" ]; then
  fail "the usage: exit code $status, options read: '$options'" "$work/usage"
else
  unnamed=""
  for option in $options; do
    grep -q -- "\[\?$option " "$work/usage" || unnamed="$unnamed usage:$option"
    grep -q -- "\`$option " "$here/../Samples/README.md" || unnamed="$unnamed README:$option"
  done
  [ -z "$unnamed" ] && echo "ok   the usage line and Samples/README.md name all $(echo $options | wc -w) options" ||
    fail "options not named:$unnamed" "$work/usage"
fi

# A built game's lookups: the name registry finds each shader the scene
# ships, the very one the cube draws with, and build index 0 loads again.
scripts=$built_game_scripts
if ! build "$work/Built"; then
  fail "the built-game check's data folder" "$work/out"
else
  HOME="$work" timeout -s KILL 60 "$player" -batchmode -datafolder "$work/Built" >"$work/built.log" 2>&1 </dev/null
  status=$?
  missing=""
  while IFS= read -r line; do
    grep -qxF "Built game: $line" "$work/built.log" || missing="$missing
    $line"
  done <<'LINES'
1 scenes in the build settings
Shader.Find("Sample/Lit") found
Shader.Find("Hidden/BlitCopy") found
the cube draws with the shader found: True
start 2 in the scene 'SpinningCube' of build index 0
LINES
  if [ "$status" -ne 0 ] || [ -n "$missing" ]; then
    fail "a built game's lookups: exit code $status, missing lines:$missing" "$work/built.log"
  else
    echo "ok   a built game finds its shaders by name and loads build index 0"
  fi
fi
[ "$failures" -eq 0 ]
