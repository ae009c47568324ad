#!/usr/bin/env bash
# Runs the player as a newcomer would get it wrong: bad data folders, missing
# and damaged game files, a script that exits or hangs, no display, bad
# device and log options, the remote screen without a host, and the test
# host asked for suites that do not exist. Every case must end on its own
# with its exit code and the lines that say why, naming the path or value.
# The cases that the address sanitizer stands in the way of (valgrind's
# check, a crash's report, a tight address space, a script out of memory,
# crash signals) play the optimised player; in the optimised tree both
# players are the same.
#   check-player-faults.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                          <Assembly-CSharp.dll> <framework folder> <scratch folder> <norvo-native-tests>
#                          <optimised norvo-player>
. "$(dirname "$0")/sample-check-common.sh" player-faults "$@"
samples_folder=$7
test_host=$8
optimised=$9
optimised_executable=$(player_executable_of "$optimised")
if [ ! -x "$optimised" ] || [ ! -x "$optimised_executable" ] || ldd "$optimised_executable" | grep -q libasan; then
  echo "FAIL no optimised player without the sanitizer at '$optimised' (make build-test builds it)"
  exit 1
fi

# The games quit a tenth of a second in: the cases need the game started and
# ended by itself, not its frames.
build_sample "$work/quits" -quit-after 0.1 || { echo "FAIL making the sample"; exit 1; }
# Built once; the archive cases take copies with the archive alone.
cp -r "$work/quits" "$work/archived"
(cd "$work/archived" && rm $loose_files)
rm "$work/quits/data.norvo3d"

# copy_game <name>: a fresh copy of the sample (loose files), in $game.
copy_game() {
  game="$work/$1"
  rm -rf "$game"
  cp -r "$work/quits" "$game"
}

# expect <name> <exit code> <command...>, then the lines expected in order on
# stdin: the command must end within expect_seconds with that code, every
# line in its output in that order, no sanitizer report, no script
# exception, and none of the player's threads left running at its exit.
expect_seconds=60
expect_input=/dev/null
expect() {
  local name=$1 code=$2 log="$work/$1.log"
  shift 2
  timeout -s KILL "$expect_seconds" "$@" >"$log" 2>&1 <"$expect_input"
  local status=$?
  [ "$status" -eq "$code" ] || { fail "$name: exit code $status, expected $code" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  no_script_exception "$log" >/dev/null || { fail "$name: a script exception" "$log"; return 1; }
  threads_ended "$log" || { fail "$name: threads left running at the exit" "$log"; return 1; }
  local missing
  missing=$(missing_in_order "$log") || { fail "$name: missing (in order) '$missing'" "$log"; return 1; }
  echo "ok   $name"
}

# The command prefix under which file permissions hold, also as root (whose
# overrides are dropped).
without_overrides=()
[ "$(id -u)" -eq 0 ] &&
  without_overrides=(setpriv --bounding-set=-dac_override,-dac_read_search --inh-caps=-dac_override,-dac_read_search)
unreadable_runs=1
"${without_overrides[@]}" true 2>/dev/null || unreadable_runs=0

# expect_unreadable: as expect, for a case whose file is made unreadable with
# chmod; skipped (named) where permissions cannot be made to hold.
expect_unreadable() {
  if [ "$unreadable_runs" -eq 0 ]; then
    cat >/dev/null
    echo "skip $1: permissions cannot be made to hold here"
    return 0
  fi
  local name=$1 code=$2
  shift 2
  expect "$name" "$code" "${without_overrides[@]}" "$@"
}

# half <file>: cuts the file to half its length; prints both lengths.
half() {
  local size
  size=$(stat -c %s "$1")
  truncate -s $((size / 2)) "$1"
  echo "$((size / 2)) $size"
}

# A player alone in a folder of its own, without a game beside it.
mkdir -p "$work/lonely"
ln "$player" "$work/lonely/norvo-player" 2>/dev/null || cp "$player" "$work/lonely/norvo-player"

# The cases up to the signal cases go in lanes side by side (in_home_lane),
# each in a home of its own, its game copies named apart from the others'.

# The lane of data folders, built-in resources and settings.
layout_cases() {
  # The data folder named on the command line is the only one tried, even
  # with a game beside the executable.
  mkdir -p "$work/layout" "$work/empty" "$work/not-a-game"
  cp -r "$work/quits" "$work/layout/Data"
  ln "$player" "$work/layout/norvo-player" 2>/dev/null || cp "$player" "$work/layout/norvo-player"
  touch "$work/not-a-game/readme.txt"
  beside="$work/layout/norvo-player"
  expect "datafolder missing" 1 "$beside" -batchmode -datafolder "$work/no/such/path" <<LINES
Failed to locate data folder
The data folder '$work/no/such/path' (-datafolder) does not exist
LINES
  expect "datafolder empty path" 1 "$beside" -batchmode -datafolder "" <<LINES
Failed to locate data folder
-datafolder was given an empty path
LINES
  expect "datafolder without value" 1 "$beside" -batchmode -datafolder <<LINES
Failed to locate data folder
-datafolder needs the path of a game's data folder
LINES
  expect "datafolder empty folder" 1 "$beside" -batchmode -datafolder "$work/empty" <<LINES
Failed to locate data folder
The data folder '$work/empty' (-datafolder) is empty
LINES
  expect "datafolder not a game" 1 "$beside" -batchmode -datafolder "$work/not-a-game" <<LINES
Failed to locate data folder
The data folder '$work/not-a-game' (-datafolder) is not a game's: it holds neither globalgamemanagers nor data.norvo3d
LINES
  copy_game unreadable-folder
  chmod 000 "$game"
  expect_unreadable "datafolder unreadable" 1 "$player" -batchmode -datafolder "$game" <<LINES
Failed to locate data folder
The data folder '$game' (-datafolder) cannot be read: Permission denied
LINES
  chmod 755 "$game"
  # Listed but not searched: its files are there, and none can be opened.
  copy_game unsearchable-folder
  chmod 644 "$game"
  expect_unreadable "datafolder without execute permission" 1 "$player" -batchmode -datafolder "$game" <<LINES
Failed to locate data folder
The data folder '$game' (-datafolder) cannot be searched, so none of its files can be opened: Permission denied
LINES
  chmod 755 "$game"
  # The built-in resources: the file is named with why, before the resources
  # the engine then lacks; the game still runs.
  copy_game no-resources
  rm -r "$game/Resources"
  expect "built-in resources missing" 0 "$player" -batchmode -datafolder "$game" <<LINES
The built-in resources file '$game/Resources/norvo default resources' is missing, so the engine's built-in shaders, materials and fonts cannot be loaded
The resource Internal-ErrorShader.shader could not be loaded from the resource file!
Spinner started
LINES
  copy_game unreadable-resources
  chmod 000 "$game/Resources"
  expect_unreadable "built-in resources unreadable" 0 "$player" -batchmode -datafolder "$game" <<LINES
The built-in resources file '$game/Resources/norvo default resources' cannot be read: Permission denied, so the engine's built-in shaders, materials and fonts cannot be loaded
The resource Internal-ErrorShader.shader could not be loaded from the resource file!
Spinner started
LINES
  chmod 755 "$game/Resources"
  # Without the option, the folders tried are named.
  # A bare executable is no bundle: only the folder beside it is named.
  expect "no data folder given" 1 "$work/lonely/norvo-player" -batchmode <<LINES
Failed to locate data folder
No data folder was given (-datafolder <path>), and none of '$work/lonely/Data' holds globalgamemanagers or data.norvo3d
LINES
  grep -q "norvo-player/Contents" "$work/no data folder given.log" &&
    fail "no data folder given: named folders inside the executable file" "$work/no data folder given.log"

  # The settings file: the preload line, then the file, why, and the manager.
  copy_game settings-truncated
  read -r cut size < <(half "$game/globalgamemanagers")
  expect "settings truncated" 1 "$player" -batchmode -datafolder "$game" <<LINES
PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #0   i=0
The file '$game/globalgamemanagers' is damaged at offset $cut: it ends there, but its header gives it $size bytes, so it holds no manager of class PlayerSettings (global game manager #0)
Failed to initialize engine
LINES
  copy_game settings-empty
  : >"$game/globalgamemanagers"
  expect "settings empty" 1 "$player" -batchmode -datafolder "$game" <<LINES
PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #0   i=0
The file '$game/globalgamemanagers' is damaged at offset 0: it is empty, so it holds no manager of class PlayerSettings (global game manager #0)
Failed to initialize engine
LINES
  copy_game settings-unreadable
  chmod 000 "$game/globalgamemanagers"
  expect_unreadable "settings unreadable" 1 "$player" -batchmode -datafolder "$game" <<LINES
PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #0   i=0
The file '$game/globalgamemanagers' cannot be read: Permission denied, so it holds no manager of class PlayerSettings (global game manager #0)
Failed to initialize engine
LINES
  copy_game settings-folder
  rm "$game/globalgamemanagers"
  mkdir "$game/globalgamemanagers"
  expect "settings a folder" 1 "$player" -batchmode -datafolder "$game" <<LINES
Failed to locate data folder
The data folder '$game' (-datafolder) is not a game's: its globalgamemanagers is a folder, and it holds no data.norvo3d
LINES
  # Neither file usable, the archive there but not a file: each named as it is.
  copy_game settings-gone-archive-folder
  rm "$game/globalgamemanagers"
  mkdir "$game/data.norvo3d"
  expect "settings missing, data archive a folder" 1 "$player" -batchmode -datafolder "$game" <<LINES
Failed to locate data folder
The data folder '$game' (-datafolder) is not a game's: it holds no globalgamemanagers, and its data.norvo3d is a folder
LINES
  copy_game settings-loop
  rm "$game/globalgamemanagers"
  ln -s globalgamemanagers "$game/globalgamemanagers"
  expect "settings a loop" 1 "$player" -batchmode -datafolder "$game" <<LINES
Failed to locate data folder
The data folder '$game' (-datafolder) is not a game's: its globalgamemanagers is a symbolic link that loops (Too many levels of symbolic links), and it holds no data.norvo3d
LINES
  copy_game settings-assets-missing
  rm "$game/globalgamemanagers.assets"
  expect "settings assets missing" 1 "$player" -batchmode -datafolder "$game" <<LINES
PlayerInitEngineGraphics: PreloadData is missing. It should always be there.
The file '$game/globalgamemanagers.assets' is missing
Failed to initialize engine graphics
LINES
  copy_game settings-assets-truncated
  read -r cut size < <(half "$game/globalgamemanagers.assets")
  expect "settings assets truncated" 1 "$player" -batchmode -datafolder "$game" <<LINES
PlayerInitEngineGraphics: PreloadData is missing. It should always be there.
The file '$game/globalgamemanagers.assets' is damaged at offset $cut: it ends there, but its header gives it $size bytes
Failed to initialize engine graphics
LINES
}
in_home_lane layout layout_cases

# The lane of missing and damaged game files.
game_files_cases() {
  # Missing and damaged game files end the start, naming the file.
  copy_game level0-missing
  rm "$game/level0"
  expect "first scene missing" 1 "$player" -batchmode -datafolder "$game" <<LINES
The first scene's file '$game/level0' is missing
Failed to load the first scene
LINES
  copy_game level0-folder
  rm "$game/level0"
  mkdir "$game/level0"
  expect "first scene a folder" 1 "$player" -batchmode -datafolder "$game" <<LINES
The first scene's file '$game/level0' is a folder
Failed to load the first scene
LINES
  copy_game level0-truncated
  read -r cut size < <(half "$game/level0")
  expect "first scene truncated" 1 "$player" -batchmode -datafolder "$game" <<LINES
Unknown error occurred while loading 'level0'.
The first scene's file '$game/level0' is damaged at offset $cut: it ends there, but its header gives it $size bytes
Failed to load the first scene
LINES
  copy_game level0-empty
  : >"$game/level0"
  expect "first scene empty" 1 "$player" -batchmode -datafolder "$game" <<LINES
Unknown error occurred while loading 'level0'.
The first scene's file '$game/level0' is damaged at offset 0: it is empty
Failed to load the first scene
LINES
  copy_game level0-unreadable
  chmod 000 "$game/level0"
  expect_unreadable "first scene unreadable" 1 "$player" -batchmode -datafolder "$game" <<LINES
The first scene's file '$game/level0' cannot be read: Permission denied
Failed to load the first scene
LINES
  copy_game level0-loop
  rm "$game/level0"
  ln -s level0 "$game/level0"
  expect "first scene a loop" 1 "$player" -batchmode -datafolder "$game" <<LINES
The first scene's file '$game/level0' is a symbolic link that loops (Too many levels of symbolic links)
Failed to load the first scene
LINES
  # The first scene a link to standard input, given another game's scene
  # there: what the player was handed is no file of the game.
  copy_game level0-stdin
  rm "$game/level0"
  ln -s /dev/stdin "$game/level0"
  expect_input="$work/quits/level0"
  expect "first scene a link to standard input" 1 "$player" -batchmode -datafolder "$game" <<LINES
The first scene's file '$game/level0' leads through /proc/self/fd to a file the process was handed (as /dev/stdin does), not to a file on the disk
Failed to load the first scene
LINES
  expect_input=/dev/null
  copy_game shared-missing
  rm "$game/sharedassets0.assets"
  expect "shared assets missing" 1 "$player" -batchmode -datafolder "$game" <<LINES
The file '$game/sharedassets0.assets' that the first scene uses is missing
Failed to load the first scene
LINES
  # What the scene's objects lack follows from it: said first, and alone.
  scene_lacks_only_the_file() {
    local log="$work/$1.log"
    grep -q "different serialization layout\|runs without its script" "$log" &&
      fail "$1: what the scene's objects lack was said before the file that is" "$log"
  }
  scene_lacks_only_the_file "shared assets missing"
  copy_game shared-truncated
  size=$(stat -c %s "$game/sharedassets0.assets")
  truncate -s $((size / 2)) "$game/sharedassets0.assets"
  expect "shared assets truncated" 1 "$player" -batchmode -datafolder "$game" <<LINES
The file '$game/sharedassets0.assets' that the first scene uses cannot be read: Unknown error occurred while loading 'sharedassets0.assets'. It is damaged at offset $((size / 2)): it ends there, but its header gives it $size bytes.
Failed to load the first scene
LINES
  scene_lacks_only_the_file "shared assets truncated"
  copy_game shared-unreadable
  chmod 000 "$game/sharedassets0.assets"
  expect_unreadable "shared assets unreadable" 1 "$player" -batchmode -datafolder "$game" <<LINES
The file '$game/sharedassets0.assets' that the first scene uses cannot be read: Permission denied
Failed to load the first scene
LINES
  grep -q "is corrupted" "$work/shared assets unreadable.log" &&
    fail "shared assets unreadable: called corrupted" "$work/shared assets unreadable.log"
  scene_lacks_only_the_file "shared assets unreadable"
  copy_game shared-loop
  rm "$game/sharedassets0.assets"
  ln -s sharedassets0.assets "$game/sharedassets0.assets"
  expect "shared assets a loop" 1 "$player" -batchmode -datafolder "$game" <<LINES
The file '$game/sharedassets0.assets' that the first scene uses is a symbolic link that loops (Too many levels of symbolic links)
Failed to load the first scene
LINES
  copy_game no-managed
  rm -r "$game/Managed"
  expect "no Managed folder" 1 "$player" -batchmode -datafolder "$game" <<LINES
The game's scripts need the folder '$game/Managed', which is missing
Failed to load the first scene
LINES
  # A first scene of random bytes names the header word that decided.
  copy_game level0-random
  version=$(python3 - "$game/level0" <<'PY'
import random, struct, sys
random.seed(217)
data = bytes(random.getrandbits(8) for _ in range(4096))
open(sys.argv[1], 'wb').write(data)
print(struct.unpack('>I', data[8:12])[0])
PY
  )
  expect "first scene random bytes" 1 "$player" -batchmode -datafolder "$game" <<LINES
Failed to load 'level0' because its serialized file version is higher than what this version of Norvo supports.
The first scene's file '$game/level0' is too new or damaged at offset 8: its header gives the format version $version, and this player reads versions up to 15
Failed to load the first scene
LINES
  # A folder in the data archive's place: the loose files run, and the line
  # says why the archive was not used.
  copy_game archive-folder
  mkdir "$game/data.norvo3d"
  expect "data archive a folder" 0 "$player" -batchmode -datafolder "$game" <<LINES
Failed to install Player data archive: $game/data.norvo3d!
The Player data archive $game/data.norvo3d is a folder
Spinner started
LINES
  grep -qxF "Failed to install Player data archive: $game/data.norvo3d!" "$work/data archive a folder.log" ||
    fail "data archive a folder: the failure's line is not as it stands" "$work/data archive a folder.log"
}
in_home_lane game-files game_files_cases

# The lane of options with two dashes, the archive and links.
archive_cases() {
  # The option with two dashes is named as such.
  expect "datafolder with two dashes" 1 "$work/lonely/norvo-player" -batchmode --datafolder "$work/quits" <<LINES
Failed to locate data folder
No data folder was given (-datafolder <path>), and none of '$work/lonely/Data' holds globalgamemanagers or data.norvo3d; '--datafolder' is not an option: options take one dash (-datafolder <path>)
LINES

  # Any option written with two dashes is named as no option: a window run
  # that "--batchmode" asked for in vain says so before it needs a display.
  expect "batchmode with two dashes" 1 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$player" --batchmode \
    -datafolder "$work/quits" <<LINES
'--batchmode' is not an option: options take one dash (-batchmode)
No display could be opened (DISPLAY unset, WAYLAND_DISPLAY unset)
LINES
  # Arguments the lines name that are not UTF-8 show U+FFFD for each malformed
  # byte, so a line stays text; the data folder is still looked for under its
  # own bytes (the names below start a game from such folders).
  bad=$(printf 'caf\xe9')
  shown=$(printf 'caf\xef\xbf\xbd')
  expect "bad options not UTF-8" 1 "$player" -batchmode "--$bad" -stackTraceLogType "$bad" -datafolder "$work/no/$bad" <<LINES
Ignoring -stackTraceLogType '$shown': the types are None, ScriptOnly and Full; stack traces stay ScriptOnly
The option '--$shown' is not one of the player; it is left to the game's scripts
Failed to locate data folder
The data folder '$work/no/$shown' (-datafolder) does not exist
LINES
  LC_ALL=C grep -q "$(printf '\xe9')" "$work/bad options not UTF-8.log" &&
    fail "bad options not UTF-8: a line holds the argument's raw byte" "$work/bad options not UTF-8.log"
  # A client device's option in a batch run, which draws on the null device,
  # is named as ignored.
  for option in -force-gfx-mt -force-gfx-st -force-gfx-direct; do
    expect "batch mode with $option" 0 "$player" -batchmode "$option" -datafolder "$work/quits" <<LINES
Ignoring $option: a batch run draws nothing, on the null device, which has no render thread or client device
Spinner started
LINES
  done

  # The archive alone, the first byte of its one block flipped: the settings
  # it holds are named with the archive they come from.
  game="$work/archive-damaged"
  cp -r "$work/archived" "$game"
  if read -r first _ < <(damage_points "$game/data.norvo3d"); then
    flip_byte "$game/data.norvo3d" "$first"
  else
    fail "archive entry damaged: no damage points in the archive"
  fi
  expect "archive entry damaged" 1 "$player" -batchmode -datafolder "$game" <<LINES
The file '$game/globalgamemanagers' is damaged: it is the entry 'globalgamemanagers' of the archive '$game/data.norvo3d', and reading it ends before what it names
The file '$game/globalgamemanagers' is damaged at offset 0: its bytes cannot be read there; it is the entry 'globalgamemanagers' of the archive '$game/data.norvo3d', so it holds no manager of class PlayerSettings (global game manager #0)
Failed to initialize engine
LINES
  # A file no disk holds is not to be removed, and is named once.
  log="$work/archive entry damaged.log"
  grep -q "Remove it" "$log" && fail "archive entry damaged: told to remove a file the archive holds" "$log"
  [ "$(grep -c "^The file '$game/globalgamemanagers' is damaged: it is the entry" "$log")" -eq 1 ] ||
    fail "archive entry damaged: the damage not named exactly once" "$log"
  # The zeros of bytes the archive could not give are no header of the file.
  grep -q "bytes of metadata in a file of" "$log" &&
    fail "archive entry damaged: the header of bytes never read named as the cause" "$log"

  # The archive alone, the entry table of the lit shader's program data
  # damaged inside it (the first bytes of the shader's compressed block, stored
  # as they are in the archive's block): the shader is named with the archive
  # and its entry, and the game runs on without the programs it lost.
  game="$work/shader-block-damaged"
  cp -r "$work/archived" "$game"
  python3 - "$work/quits/sharedassets0.assets" "$game/data.norvo3d" <<'PY' || fail "shader block: not found in the archive"
import struct, sys
assets = open(sys.argv[1], 'rb').read()
archive = bytearray(open(sys.argv[2], 'rb').read())
# The shader's text, its path name, then "decompressedSize" and the block.
text = assets.index(b'Shader "Sample/Lit"')
at = (text + struct.unpack('<I', assets[text - 4:text])[0] + 3) & ~3
at = (at + 4 + struct.unpack('<I', assets[at:at + 4])[0] + 3) & ~3
_, stored = struct.unpack('<II', assets[at:at + 8])
block = assets[at + 8:at + 8 + stored]
# The block's first literals are the entry table; the first run of them the
# archive holds once, as they are, is flipped there.
for start in range(1, 32):
    if archive.count(block[start:start + 16]) == 1:
        break
else:
    sys.exit('the shader block is not stored as it is in the archive')
where = archive.index(block[start:start + 16])
for i in range(where, where + 8):
    archive[i] ^= 0xFF
open(sys.argv[2], 'wb').write(archive)
PY
  expect "archive shader block damaged" 0 "$player" -batchmode -datafolder "$game" <<LINES
The program data of the shader 'Sample/Lit' in '$game/sharedassets0.assets', the entry 'sharedassets0.assets' of the archive '$game/data.norvo3d' is damaged: the programs it cannot give are left out
Spinner started
LINES

  # Loose files beside an intact archive: the archive wins for every file it
  # holds, so a cut loose scene, or another game's stale files, are never read.
  game="$work/archive-beside-cut-loose"
  cp -r "$work/archived" "$game"
  for file in $loose_files; do
    cp "$work/quits/$file" "$game/$file"
    half "$game/$file" >/dev/null
  done
  expect "archive beside cut loose files" 0 "$player" -batchmode -datafolder "$game" <<LINES
Spinner started
LINES
  build_sample "$work/other-game" -quit-after 0.1 -exit-code 3 || fail "making another game"
  game="$work/archive-beside-another-game"
  cp -r "$work/archived" "$game"
  (cd "$work/other-game" && cp $loose_files "$game/")
  expect "archive beside another game's loose files" 0 "$player" -batchmode -datafolder "$game" <<LINES
Spinner started
LINES

  # A game installed as links: each file a link to its copy elsewhere (a farm
  # of links, as package managers install), one file moved to another disk and
  # linked back, and the data folder itself a link; each starts and plays.
  # (What the game's records name through links is judged in the loading suites.)
  game="$work/link-farm"
  rm -rf "$game" "$work/link-farm-store"
  cp -r "$work/quits" "$work/link-farm-store"
  (cd "$work/link-farm-store" && find . -type d) | while read -r folder; do mkdir -p "$game/$folder"; done
  (cd "$work/link-farm-store" && find . -type f) | while read -r file; do
    ln -s "$work/link-farm-store/${file#./}" "$game/${file#./}"
  done
  expect "installed as a farm of links" 0 "$player" -batchmode -datafolder "$game" <<LINES
Spinner started
LINES
  copy_game moved-and-linked-back
  mkdir -p "$work/other-disk"
  mv "$game/sharedassets0.assets" "$work/other-disk/sharedassets0.assets"
  ln -s "$work/other-disk/sharedassets0.assets" "$game/sharedassets0.assets"
  expect "one file moved elsewhere and linked back" 0 "$player" -batchmode -datafolder "$game" <<LINES
Spinner started
LINES
  copy_game linked-data-folder
  ln -sfn "$game" "$work/data-folder-link"
  expect "the data folder a link" 0 "$player" -batchmode -datafolder "$work/data-folder-link" <<LINES
Spinner started
LINES
}
in_home_lane archive archive_cases

# The lane of scripts that do not load, exit or hang.
scripts_cases() {
  # Scripts that do not load: the assembly is named once with why, each object
  # once with its script asset, class and assembly; the game runs without them,
  # so a batch run whose quit was in them runs until it is stopped.
  # scripts_fail <name> <what to do to the game's Managed folder> <lines...>
  scripts_fail() {
    local name=$1 damage=$2 line
    shift 2
    copy_game "scripts-$name"
    (cd "$game/Managed" && eval "$damage")
    local log="$work/scripts $name.log"
    "$player" -batchmode -datafolder "$game" >"$log" 2>&1 </dev/null &
    local pid=$!
    if ! wait_for_line "$log" "$pid" "^The object 'Cube' runs without its script 'Spinner': "; then
      fail "scripts $name: no line naming the object" "$log"
      kill -KILL "$pid" 2>/dev/null
      return
    fi
    sleep 1
    kill -TERM "$pid"
    wait_for_end "$pid" 30 || { fail "scripts $name: still running 30 s after SIGTERM" "$log"; return; }
    [ "$end_status" -eq 0 ] || { fail "scripts $name: exit code $end_status after SIGTERM" "$log"; return; }
    for line in "$@"; do
      [ "$(grep -cxF "$line" "$log")" -eq 1 ] || { fail "scripts $name: not once: '$line'" "$log"; return; }
    done
    echo "ok   scripts $name"
  }
  scripts_fail "damaged" "head -c 1000 Assembly-CSharp.dll >cut && mv cut Assembly-CSharp.dll" \
    "Failed loading assembly Managed/Assembly-CSharp.dll" \
    "The assembly '$work/scripts-damaged/Managed/Assembly-CSharp.dll' is not one the script runtime loads: File does not contain a valid CIL image" \
    "Loading script assembly \"Managed/Assembly-CSharp.dll\" failed!" \
    "The object 'Cube' runs without its script 'Spinner': the class 'Spinner' of 'Assembly-CSharp.dll' did not load: '$work/scripts-damaged/Managed/Assembly-CSharp.dll' is not an assembly the script runtime loads"
  echo 'public class Other : NorvoEngine.MonoBehaviour {}' >"$work/Other.cs"
  if mcs -nologo -target:library -r:"$managed/NorvoEngine.dll" -out:"$work/Other.dll" "$work/Other.cs" >/dev/null; then
    scripts_fail "class-missing" "cp '$work/Other.dll' Assembly-CSharp.dll" \
      "The object 'Cube' runs without its script 'Spinner': the class 'Spinner' of 'Assembly-CSharp.dll' is not in '$work/scripts-class-missing/Managed/Assembly-CSharp.dll', which loaded without it"
  else
    fail "scripts class-missing: mcs did not build the assembly without the class"
  fi

  # A script's System.Environment.Exit(3) winds the player down and ends it
  # with 3; the script goes no further than its exit.
  build_sample "$work/exits" -quit-after 0.1 -exit-code 3 || fail "making the exiting sample"
  expect "script exit code" 3 "$player" -batchmode -datafolder "$work/exits" <<LINES
Spinner started
LINES
  grep -q "Spinner went on after its exit" "$work/script exit code.log" &&
    fail "script exit code: the script went on after its exit" "$work/script exit code.log"
  # A code no exit status holds never reads as another one (256 as success).
  for code in 256 300; do
    build_sample "$work/exits-$code" -quit-after 0.1 -exit-code "$code" || fail "making the sample exiting with $code"
    expect "script exit code $code" 255 "$player" -batchmode -datafolder "$work/exits-$code" <<LINES
Spinner started
System.Environment.Exit($code): an exit code is 0 to 255, so the player exits with 255
LINES
  done

  # A script that never returns: SIGTERM still ends the player once the grace
  # time is over, as killed by the signal (128 + 15). The grace time is
  # waited out beside the cases that follow.
  hung_script_case() {
    local log="$work/hangs.log" pid
    "$player" -batchmode -datafolder "$work/hangs" >"$log" 2>&1 </dev/null &
    pid=$!
    wait_for_line "$log" "$pid" "^Spinner hangs$"
    kill -TERM "$pid"
    if ! wait_for_end "$pid" 30; then
      fail "hung script: still running 30 s after SIGTERM" "$log"
    elif [ "$end_status" -ne 143 ] ||
      ! grep -q "^The player did not quit within 10 s of the termination request; it ends now$" "$log"; then
      fail "hung script: exit code $end_status or no line saying why" "$log"
    else
      echo "ok   hung script ends on SIGTERM"
    fi
  }
  if build_sample "$work/hangs" -hang-after 0.1; then
    in_background hung-script hung_script_case </dev/null
  else
    fail "making the hanging sample"
  fi
}
in_home_lane scripts scripts_cases

# The lane of displays, devices and log options.
display_cases() {
  # Without -batchmode and without a display (none, or a dead one), the player
  # says so and fails instead of running with nothing drawn.
  dead=1000
  while [ -e "/tmp/.X11-unix/X$dead" ]; do dead=$((dead + 1)); done
  expect "no display" 1 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$player" -datafolder "$work/quits" <<LINES
No display could be opened (DISPLAY unset, WAYLAND_DISPLAY unset)
LINES
  expect "dead display" 1 env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$dead" "$player" -datafolder "$work/quits" <<LINES
No display could be opened (DISPLAY :$dead, WAYLAND_DISPLAY unset)
LINES

  # The device asked for is the device made, or the start says why not.
  expect "unknown core level" 1 "$player" -batchmode -force-glcore99 -datafolder "$work/quits" <<LINES
Unknown OpenGL core level: -force-glcore99
Failed to initialize engine graphics
LINES
  expect "core level 3.3" 0 "$player" -batchmode -force-glcore33 -datafolder "$work/quits" <<LINES
OPENGL LOG: Creating OpenGL
OPENGL LOG: The device runs at level OpenGL 3.3 (asked for OpenGL 3.3)
Spinner started
LINES

  # Options the player takes but cannot use say so, and the game still runs.
  # One start carries a value of each of several options: every option's own
  # line must show, so no value goes unchecked for the start it shares.
  host=$(( ($$ % 10000) + 900000 ))
  host0_before=0
  [ -e /dev/shm/NorvoRemoteGameNScreen0 ] && host0_before=1
  # Log options that fail, a host number and a debug level that are no whole
  # numbers, a VR device without a known name (the game runs without VR).
  expect "log options, remote screen host abc, audio debug level abc, unknown VR device" 0 "$player" -batchmode \
    -cleanedLogFile "$work/no/such/folder/clean.txt" -stackTraceLogType full -nscreenid abc -fmoddebuglevel abc \
    -vrmode warp-drive -datafolder "$work/quits" <<LINES
Failed to open the cleaned log file $work/no/such/folder/clean.txt: No such file or directory
Ignoring -stackTraceLogType 'full': the types are None, ScriptOnly and Full; stack traces stay ScriptOnly
Ignoring -nscreenid 'abc': the host number is a whole number of 0 or more; the remote screen stays off
-vrmode 'warp-drive' names no VR device (the devices are none, stereo, split, oculus, morpheus, hololens): it asks for none
Ignoring -fmoddebuglevel abc: the debug level is a whole number; it stays 0
Spinner started
LINES
  # The cleaned log holds each message on lines of its own, without blank
  # lines; beside it the host number and debug level's other bad values.
  expect "cleaned log, remote screen host -1, audio debug level 2.5" 0 "$player" -batchmode \
    -cleanedLogFile "$work/clean.txt" -nscreenid -1 -fmoddebuglevel 2.5 -datafolder "$work/quits" <<LINES
Ignoring -nscreenid '-1': the host number is a whole number of 0 or more; the remote screen stays off
Ignoring -fmoddebuglevel 2.5: the debug level is a whole number; it stays 0
Spinner started
LINES
  if ! grep -qx "Spinner started" "$work/clean.txt"; then
    fail "cleaned log: no line 'Spinner started'" "$work/clean.txt"
  elif grep -qn '^$' "$work/clean.txt"; then
    fail "cleaned log: blank lines at $(grep -n '^$' "$work/clean.txt" | head -3 | tr -d ':' | tr '\n' ' ')" "$work/clean.txt"
  else
    echo "ok   cleaned log without blank lines"
  fi
  # The cleaned log ends with the engine's clean-up: an entry the game's
  # scripts write later (a finalizer run as the script runtime ends) goes to
  # the console only.
  cat >"$work/LateLog.cs" <<'CS'
public class Spinner : NorvoEngine.MonoBehaviour
{
    class LogsWhenFinalized
    {
        ~LogsWhenFinalized() { NorvoEngine.Debug.Log("Finalized after the engine"); }
    }
    static LogsWhenFinalized s_Kept = new LogsWhenFinalized();
    void Start() { NorvoEngine.Debug.Log("Spinner started " + (s_Kept != null)); }
    void Update() { NorvoEngine.Application.Quit(); }
}
CS
  copy_game late-log
  if mcs -nologo -target:library -r:"$managed/NorvoEngine.dll" -out:"$game/Managed/Assembly-CSharp.dll" "$work/LateLog.cs" >/dev/null; then
    log="$work/late-log.log"
    timeout -s KILL 60 "$player" -batchmode -cleanedLogFile "$work/late-clean.txt" -datafolder "$game" >"$log" 2>&1 </dev/null
    status=$?
    if [ "$status" -ne 0 ] || ! grep -qx "Finalized after the engine" "$log"; then
      fail "a finalizer's entry after the engine: exit code $status, or no entry in the console" "$log"
    elif ! grep -qx "Spinner started True" "$work/late-clean.txt" || grep -q "Finalized after the engine" "$work/late-clean.txt"; then
      fail "the cleaned log does not end with the engine: the finalizer's entry is in it, or the game's own is not" "$work/late-clean.txt"
    else
      echo "ok   the cleaned log ends with the engine's clean-up"
    fi
  else
    fail "the late-logging script does not compile"
  fi
  if [ "$host0_before" -eq 0 ] && [ -e /dev/shm/NorvoRemoteGameNScreen0 ]; then
    rm -f /dev/shm/NorvoRemoteGameNScreen0
    fail "a bad host number attached to host 0"
  fi
  # Full keeps the script's frames before the native ones; the remote screen
  # without a host leaves nothing in /dev/shm.
  expect "full stack traces, remote screen without host" 0 "$player" -batchmode -stackTraceLogType Full \
    -nscreenid "$host" -datafolder "$work/quits" <<LINES
NScreenSharedMem: no remote-screen host has made the segment '/NorvoRemoteGameNScreen$host'
Spinner started
Spinner:Start()
DebugStringToFile
LINES
  if [ -e "/dev/shm/NorvoRemoteGameNScreen$host" ]; then
    rm -f "/dev/shm/NorvoRemoteGameNScreen$host"
    fail "remote screen without host: a segment was left in /dev/shm"
  fi
  [ "$(grep -c "NScreenSharedMem" "$work/full stack traces, remote screen without host.log")" -eq 1 ] ||
    fail "remote screen without host: more than the one line naming the segment" \
      "$work/full stack traces, remote screen without host.log"
}
in_home_lane display display_cases

# The lane of arguments, help and the test host.
arguments_cases() {
  # Each argument the player does not take is named once, and the game runs:
  # an option it has not (left to the game's scripts), a value after an option
  # that takes none, values beyond what an option takes, a second log file, a
  # screen option in a batch run, and the help option written with two dashes.
  expect "an option the player does not have" 0 "$player" -batchmode -nosuchoption -datafolder "$work/quits" <<LINES
The option '-nosuchoption' is not one of the player; it is left to the game's scripts
Spinner started
LINES
  expect "a value after an option that takes none" 0 "$player" -batchmode 0 -datafolder "$work/quits" <<LINES
Ignoring '0' after -batchmode: -batchmode takes no value
Spinner started
LINES
  expect "a second value of the data folder" 0 "$player" -batchmode -datafolder "$work/quits" /extra <<LINES
Ignoring '/extra' after -datafolder: -datafolder takes one value
Spinner started
LINES
  expect "a second log file" 0 "$player" -batchmode -datafolder "$work/quits" -logfile "$work/first.log" \
    -logfile "$work/second.log" <<LINES
LINES
  if ! grep -qx "Ignoring the second -logfile and its values: only the first -logfile is taken" "$work/first.log"; then
    fail "a second log file: not named in the first" "$work/first.log"
  elif [ -e "$work/second.log" ]; then
    fail "a second log file: made, yet nothing is written there" "$work/second.log"
  else
    echo "ok   a second log file: named in the first"
  fi
  expect "a screen option in a batch run" 0 "$player" -batchmode -screen-quality 99 -datafolder "$work/quits" <<LINES
Ignoring -screen-quality: a batch run has no window and stores no screen option
Spinner started
LINES
  # The help with two dashes gets its hint and starts nothing, in any letter case.
  for help in --help --HELP; do
    expect "help with two dashes: $help" 2 "$player" -batchmode "$help" -datafolder "$work/quits" <<LINES
'$help' is not an option: options take one dash (${help#-})
LINES
    grep -q "^Initialize engine version" "$work/help with two dashes: $help.log" &&
      fail "help with two dashes: $help: the game started" "$work/help with two dashes: $help.log"
  done
  # A log file's name that reads as an option is named; the log stays on
  # standard output.
  expect "a log file named like a number below 0" 0 "$player" -batchmode -logfile -1 -datafolder "$work/quits" <<LINES
Ignoring -logfile -1: a value that starts with a dash reads as none (write ./-1 for a file of that name); the log stays on standard output
Spinner started
LINES
  [ -e "$work/-1" ] && fail "a log file named like a number below 0: a file '-1' was made"
  # The help lists every option and starts nothing.
  expect "help" 0 "$player" -help <<LINES
norvo-player [options]: a dash and the option's name, in any letter case, then its values
  -datafolder <path>
  -batchmode
  -logfile <path>
LINES
  grep -q "^Initialize engine version" "$work/help.log" && fail "help: the game started" "$work/help.log"
  for log in "$work/an option the player does not have.log" "$work/a value after an option that takes none.log"; do
    [ "$(grep -c "not one of the player\|takes no value" "$log")" -eq 1 ] || fail "named more than once" "$log"
  done
  # A type named without a value, a debug level beyond the kit's and one below 0.
  expect "stack trace type without a value, audio debug level too large" 0 "$player" -batchmode \
    -fmoddebuglevel 99999999999 -datafolder "$work/quits" -stackTraceLogType <<LINES
Ignoring -stackTraceLogType: it has no value (the types are None, ScriptOnly and Full); stack traces stay ScriptOnly
Ignoring -fmoddebuglevel 99999999999: larger than 2147483647, the largest debug level; it stays 0
Spinner started
LINES
  expect "audio debug level below 0" 0 "$player" -batchmode -fmoddebuglevel -1 -datafolder "$work/quits" <<LINES
Ignoring -fmoddebuglevel -1: the debug level is a whole number of at least 0; it stays 0
Spinner started
LINES

  # The player holds no suites: a run or listing, with words or without, says
  # so and ends with exit code 2, without the game.
  for asked in "-listNativeTests" "-runNativeTests" "-runNativeTests Spinner" "-listNativeTests Spinner"; do
    # shellcheck disable=SC2086
    expect "player tests: $asked" 2 "$player" -batchmode $asked -datafolder "$work/quits" <<LINES
${asked%% *}: this executable holds no test suites; the test host norvo-native-tests holds them
LINES
    grep -q "^Initialize engine version" "$work/player tests: $asked.log" &&
      fail "player tests: $asked: the game started" "$work/player tests: $asked.log"
  done

  # A test run whose words match no suite or test fails, naming them.
  expect "test run matching nothing" 2 "$test_host" -runNativeTests NoSuchSuiteAtAll <<LINES
-runNativeTests: no suite or test matches 'NoSuchSuiteAtAll'
LINES
  # The test host checks its options: a share that is none, one with nothing
  # to share out, and the help with two dashes end it with exit code 2; the
  # help lists its options.
  expect "test host share 9 of 0" 2 "$test_host" -nativeTestsShard 9/0 <<LINES
-nativeTestsShard takes <index>/<count>, with 1 <= index <= count
LINES
  expect "test host share without a run" 2 "$test_host" -nativeTestsShard 1/4 <<LINES
-nativeTestsShard shares out a run or a listing: give -runNativeTests or -listNativeTests
LINES
  expect "test host help with two dashes" 2 "$test_host" --help <<LINES
'--help' is not an option: options take one dash (-help)
LINES
  expect "test host option it does not have" 2 "$test_host" -runNativeTests ArgvTests -nosuchoption <<LINES
The option '-nosuchoption' is not one of the test host
LINES
  expect "test host help" 0 "$test_host" -help <<LINES
norvo-native-tests [options]: a dash and the option's name, in any letter case, then its values
  -runNativeTests [words...]
  -nativeTestsShard <i>/<n>
LINES
}
in_home_lane arguments arguments_cases

# The lane of names and paths.
names_cases() {
  # File names and arguments are bytes: the player's own folder, the data
  # folder beside it and the log file in it, and another argument, none of
  # them UTF-8, start the game as any other names do.
  odd=$(printf 'u8\xff\xfe\xc3(bad')
  mkdir -p "$work/$odd"
  cp -r "$work/quits" "$work/$odd/Data"
  ln "$player" "$work/$odd/norvo-player" 2>/dev/null || cp "$player" "$work/$odd/norvo-player"
  timeout -s KILL 60 "$work/$odd/norvo-player" -batchmode -logfile "$work/$odd/player.log" -note "$(printf 'caf\xe9')" \
    >"$work/names not UTF-8.log" 2>&1 </dev/null
  status=$?
  if [ "$status" -ne 0 ]; then
    fail "names not UTF-8: exit code $status" "$work/names not UTF-8.log"
  elif ! grep -q "^Spinner started$" "$work/$odd/player.log" || ! sanitizer_clean "$work/$odd/player.log"; then
    fail "names not UTF-8: the game did not run cleanly" "$work/$odd/player.log"
  else
    echo "ok   names not UTF-8: the player's folder, the data folder, the log file and an argument"
  fi
  # External encodings are for what comes from outside the player: scripts
  # get its arguments as it took them, malformed bytes replaced, converted no
  # second time. The runtime's converter writes past its buffer, which the
  # sanitizer tree's allocator pads: valgrind sees the write, in a player
  # without the sanitizer.
  replaced=$(printf 'u8\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd(bad')
  latin1=(MONO_EXTERNAL_ENCODINGS=latin1 SPINNER_LOG_ARGUMENTS=1)
  expect "data folder not UTF-8 with Latin-1 as the external encoding" 0 \
    env "${latin1[@]}" "$player" -batchmode -datafolder "$work/$odd/Data" <<LINES
Spinner arguments: '$player' '-batchmode' '-datafolder' '$work/$replaced/Data'
Spinner started
LINES
  # Accesses outside blocks count, but for the runtime's own at its clean-up
  # (scripts/valgrind-suppressions.txt); the collector's scans of
  # uninitialised memory are its own business. Valgrind's slow run goes
  # beside the cases that follow.
  expect_seconds=300
  in_background valgrind expect "data folder not UTF-8 with Latin-1 under valgrind" 0 env "${latin1[@]}" \
    valgrind -q --error-exitcode=99 --undef-value-errors=no --leak-check=no \
    --suppressions="$(dirname "$0")/valgrind-suppressions.txt" "$optimised_executable" -batchmode -datafolder "$work/$odd/Data" <<LINES
Spinner started
LINES
  expect_seconds=60
  # A game in a folder whose name is not UTF-8, run by a user whose home and
  # temporary folders are not either: every folder its script is given names
  # the folder as its name reads in Latin-1 and opens it (a file read there,
  # one written there landing in the real folder), so does the current
  # directory, also after the script enters a folder, a relative path reads
  # the game's file and writes into its folder, and the player's links are
  # gone once it ends. Each row is a run: a fault stops the player.
  latin_game="$work/$(printf 'caf\xe9')"
  latin_home="$work/$(printf 'home\xe9')"
  latin_temporary="$work/$(printf 'tmp\xe9')"
  mkdir -p "$latin_game" "$latin_home" "$latin_temporary" "$work/runtime"
  chmod 700 "$work/runtime"
  cp -r "$work/quits" "$latin_game/Data"
  ln "$player" "$latin_game/norvo-player" 2>/dev/null || cp "$player" "$latin_game/norvo-player"
  mkdir -p "$latin_game/Data/StreamingAssets"
  printf "the game's own file" >"$latin_game/Data/StreamingAssets/probe.txt"
  # row | file | what the path shows | the text read | the real folder a written file lands in, by
  # name (bash's read takes a Latin-1 byte at a line's end and the line break as one character) | the
  # player started from the game's folder, or from its own with -datafolder
  while IFS='|' read -r row file shown text landed start; do
    case $landed in game) landed=$latin_game ;; home) landed=$latin_home ;; temporary) landed=$latin_temporary ;; esac
    name="folder not UTF-8: $row${start:+ (-datafolder)}"
    log="$work/$name.log"
    started=("$latin_game/norvo-player" -batchmode)
    [ "$start" = datafolder ] && started=("$player" -batchmode -datafolder "$latin_game/Data")
    env HOME="$latin_home" TMPDIR="$latin_temporary" XDG_RUNTIME_DIR="$work/runtime" SPINNER_PROBE="$row" \
      SPINNER_PROBE_FILE="$file" timeout -s KILL 60 "${started[@]}" >"$log" 2>&1 </dev/null
    status=$?
    line=$(grep -a -m1 "^Spinner probe $row: " "$log")
    value=${line#"Spinner probe $row: "}
    if [ "$status" -ne 0 ]; then
      fail "$name: exit code $status" "$log"
    elif ! sanitizer_clean "$log"; then
      fail "$name: sanitizer report" "$log"
    elif [ -n "$shown" ] && case "$value" in "'"*"$shown"*"' with '$text'") false ;; *) true ;; esac; then
      fail "$name: '$value', not a path through '$shown' with '$text'" "$log"
    elif [ -z "$shown" ] && [ "$value" != "'$text'" ]; then
      fail "$name: '$value', not '$text'" "$log"
    elif [ -n "$landed" ] && ! grep -rqs --include="$file" "written by the game" "$landed"; then
      fail "$name: the written file is not in '$landed'" "$log"
    else
      echo "ok   $name"
    fi
  done <<ROWS
dataPath|StreamingAssets/probe.txt|/café/Data|the game's own file|
dataPath|StreamingAssets/probe.txt|/café/Data|the game's own file||datafolder
streamingAssetsPath|probe.txt|/café/Data/StreamingAssets|the game's own file|
streamingAssetsPath|probe.txt|/café/Data/StreamingAssets|the game's own file||datafolder
persistentDataPath|written.txt|/homeé/Library/Application Support/|written by the game|home
temporaryCachePath|written.txt|/tmpé/|written by the game|temporary
current directory|Data/StreamingAssets/probe.txt|/café|the game's own file|
relative read|Data/StreamingAssets/probe.txt||the game's own file|
relative write|written.txt||written by the game|game
entered streamingAssetsPath|probe.txt|/café/Data/StreamingAssets|the game's own file|
ROWS
  left=$(cd "$work/runtime" && ls -d folders-* 2>/dev/null)
  if [ -n "$left" ]; then
    fail "folder not UTF-8: the player left its links behind in XDG_RUNTIME_DIR: $left"
  else
    echo "ok   folder not UTF-8: no links left behind"
  fi
  # Paths as long as the system takes: a data folder of 4,000 characters.
  long="$work/long"
  while [ ${#long} -lt 3790 ]; do long="$long/$(printf '%0200d' 0)"; done
  long="$long/$(printf '%0*d' $((3994 - ${#long})) 0)/Data"
  mkdir -p "$(dirname "$long")"
  cp -r "$work/quits" "$long"
  expect "data folder of ${#long} characters" 0 "$player" -batchmode -datafolder "$long" <<LINES
Spinner started
LINES

  # The engine's own assembly missing, empty or unreadable: the start ends,
  # naming it.
  for case in missing empty unreadable; do
    copy_game "engine-assembly-$case"
    dll="$game/Managed/NorvoEngine.dll"
    run=expect
    case $case in
      missing) rm "$dll"; cause="is missing" ;;
      empty) : >"$dll"; cause="is empty" ;;
      unreadable) chmod 000 "$dll"; cause="cannot be read: Permission denied"; run=expect_unreadable ;;
    esac
    $run "engine assembly $case" 1 "$player" -batchmode -datafolder "$game" <<LINES
The engine's assembly '$dll' $cause: the game's scripts cannot run without it
Failed to initialize engine
LINES
  done
}
in_home_lane names names_cases

# The lane of too few descriptors and a full disk.
descriptors_cases() {
  # Too few descriptors (ulimit -n), in a player without the sanitizer (whose
  # checks of memory need descriptors of their own, and report faults that are
  # none without them): the game starts, or the start ends with exit code 1
  # and a line naming the system's cause; an intact file is never called
  # corrupted, whichever file the limit meets.
  descriptor_games=("the cube's loose files=$work/quits" "the cube's archive=$work/archived")
  [ -d "$samples_folder/Playground/Data" ] && descriptor_games+=("the playground=$samples_folder/Playground/Data")
  # A game's limits play side by side: a run that starts plays its scene in
  # real time (the playground's 3 s), waiting most of it, and one at a limit
  # has nothing to share with one at another.
  descriptor_limits=(6 7 8 9 10 11 12 13 14 16)
  for game in "${descriptor_games[@]}"; do
    folder=${game#*=}
    descriptor_runs=()
    for limit in "${descriptor_limits[@]}"; do
      log="$work/descriptors at $limit, ${game%%=*}.log"
      (ulimit -n "$limit" && exec timeout -s KILL 60 "$optimised" -batchmode -datafolder "$folder") >"$log" 2>&1 </dev/null &
      descriptor_runs[$limit]=$!
    done
    for limit in "${descriptor_limits[@]}"; do
      name="descriptors at $limit, ${game%%=*}"
      log="$work/$name.log"
      wait "${descriptor_runs[$limit]}"
      status=$?
      if grep -q "is corrupted" "$log"; then
        fail "$name: an intact file called corrupted" "$log"
      elif [ "$status" -eq 1 ] && ! grep -q "Too many open files" "$log"; then
        fail "$name: exit code 1 without the system's cause" "$log"
      elif [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
        fail "$name: exit code $status" "$log"
      elif ! sanitizer_clean "$log"; then
        fail "$name: sanitizer report" "$log"
      fi
    done
  done
  echo "ok   too few descriptors: no intact file called corrupted, every failed start named its cause"

  # A log file that cannot be written (a full disk): the log goes to standard
  # output, after one line saying why.
  if [ -c /dev/full ]; then
    expect "log file on a full disk" 1 "$player" -batchmode -datafolder "$work/no/such/path" -logfile /dev/full <<LINES
The log file '/dev/full' cannot be written (No space left on device): the log goes to standard output
Failed to locate data folder
The data folder '$work/no/such/path' (-datafolder) does not exist
LINES
  else
    echo "skip log file on a full disk: this machine has no /dev/full"
  fi
}
in_home_lane descriptors descriptors_cases

# The cases started beside end before the signal cases, which time their
# signals from the player's start.
join_background

# Signals as a script or a terminal leaves them: one inherited as ignored
# stays ignored (SIGTERM still ends the game with 0), SIGQUIT by default
# quits as SIGTERM does.
# signal_case <name> <signal> <ignored|quits> <disposition option of env>
build_sample "$work/stays" || fail "making the sample that stays"
signal_case() {
  local name=$1 signal=$2 expected=$3 log="$work/$1.log"
  env "$4" "$player" -batchmode -datafolder "$work/stays" >"$log" 2>&1 </dev/null &
  local pid=$!
  if ! wait_for_line "$log" "$pid" "^Spinner started$"; then
    fail "$name: the game did not start" "$log"
    kill -KILL "$pid" 2>/dev/null
    return
  fi
  kill "-$signal" "$pid"
  if [ "$expected" = ignored ]; then
    sleep 1
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      fail "$name: ended with exit code $? on SIG$signal" "$log"
      return
    fi
    kill -TERM "$pid"
  fi
  wait_for_end "$pid" 30 || { fail "$name: still running 30 s later" "$log"; return; }
  [ "$end_status" -eq 0 ] || { fail "$name: exit code $end_status" "$log"; return; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return; }
  echo "ok   $name"
}
# A quit signal a few milliseconds after the start, while the dynamic loader
# still maps the player's libraries (a script's `norvo-player &` and then
# `kill -INT $!`): a quit like one later in the run, exit code 0 and, with
# -log-frame-rate, the line saying the request was taken; never lost (a
# script's background job inherits SIGINT ignored) nor the signal's default
# action (130 or 143). The start is the moment the process is the player's
# and holds the signal (its launcher blocks the quit signals first thing: a
# signal before that, while the kernel still has it ignored, is dropped
# before any code of the player runs), so the shell's fork and env's exec
# before it do not count; the waits are a pipe's read time-out, no process
# of their own, so the check adds no start of its own beside the player's on
# a busy machine.
# early_signal_case <norvo-player> <name> <signal> <milliseconds> [<env option>]
exec {never_written}<> <(:)
pause_ms() {
  local seconds
  printf -v seconds '0.%03d' "$1"
  read -r -t "$seconds" -u "$never_written" || true
}
early_signal_case() {
  local launcher=$1 name="$2 $3 ${4} ms" signal=$3 delay=$4 disposition=${5:-} log own pid
  log="$work/early $2 $3 $4.log"
  own=$(player_executable_of "$launcher")
  if [ -n "$disposition" ]; then
    env "$disposition" "$launcher" -batchmode -datafolder "$work/stays" -log-frame-rate >"$log" 2>&1 </dev/null &
  else
    "$launcher" -batchmode -datafolder "$work/stays" -log-frame-rate >"$log" 2>&1 </dev/null &
  fi
  pid=$!
  local bit=$((1 << ($(kill -l "$signal") - 1))) blocked
  for _ in $(seq 1 5000); do
    [ /proc/"$pid"/exe -ef "$own" ] && break
    if [ /proc/"$pid"/exe -ef "$launcher" ]; then
      blocked=$(awk '/^SigBlk:/ { print $2 }' /proc/"$pid"/status 2>/dev/null)
      [ -n "$blocked" ] && (((16#$blocked & bit) != 0)) && break
    fi
    kill -0 "$pid" 2>/dev/null || break
    pause_ms 1
  done
  pause_ms "$delay"
  kill "-$signal" "$pid"
  if ! wait_for_end "$pid" 30; then
    fail "$name: still running 30 s after SIG$signal (the signal was lost)" "$log"
  elif [ "$end_status" -ne 0 ]; then
    fail "$name: exit code $end_status, not the quit's 0" "$log"
  elif ! grep -q '^Termination request taken after [0-9]* ms; ' "$log"; then
    fail "$name: exit code 0 without the quit's line" "$log"
  elif ! sanitizer_clean "$log"; then
    fail "$name: sanitizer report" "$log"
  else
    echo "ok   $name: exit code 0, $(grep -m 1 '^Termination request taken after' "$log" | cut -d ';' -f 1)"
  fi
}
for delay in 2 5 10 20; do
  early_signal_case "$player" "early, from a script's background job" INT "$delay"
  early_signal_case "$player" "early, SIGINT by default" INT "$delay" --default-signal=INT
  early_signal_case "$optimised" "early, optimised, from a script's background job" INT "$delay"
done
early_signal_case "$player" "early" TERM 2

# A crash leaves its report in the log, and no file of the script runtime's
# in the player's working folder, its executable's; in the optimised player,
# since in the sanitizer tree's the sanitizer reports the crash and the
# runtime never sees it.
#   crash_case <name> <reports expected> <environment...>
mkdir -p "$work/optimised-layout"
ln "$optimised" "$work/optimised-layout/norvo-player" 2>/dev/null ||
  cp "$optimised" "$work/optimised-layout/norvo-player"
crash_case() {
  local name=$1 expected=$2 log="$work/$1.log" reports folder="$work/optimised-layout"
  shift 2
  rm -f "$folder"/mono_crash.*
  env "$@" "$folder/norvo-player" -batchmode -datafolder "$work/stays" >"$log" 2>&1 </dev/null &
  local pid=$!
  if ! wait_for_line "$log" "$pid" "^Spinner started$"; then
    fail "$name: the game did not start" "$log"
    kill -KILL "$pid" 2>/dev/null
    return
  fi
  kill -SEGV "$pid"
  wait_for_end "$pid" 30 || { fail "$name: still running 30 s after SIGSEGV" "$log"; return; }
  reports=$(find "$folder" -maxdepth 1 -name 'mono_crash.*.json' | wc -l)
  if [ "$end_status" -eq 0 ] || [ "$reports" -ne "$expected" ]; then
    fail "$name: exit code $end_status, $reports reports in '$folder' ($expected expected)" "$log"
  else
    echo "ok   $name: exit code $end_status, $reports reports in the executable's folder"
  fi
  rm -f "$folder"/mono_crash.*
}
crash_case "a crash's report" 0

signal_case "SIGQUIT inherited as ignored" QUIT ignored --ignore-signal=QUIT
signal_case "SIGQUIT by default" QUIT quits --default-signal=QUIT
signal_case "SIGHUP inherited as ignored" HUP ignored --ignore-signal=HUP

# A library that ends the process as PulseAudio does when it is refused
# memory: "Not enough memory", SIGQUIT raised on itself, then _exit(1),
# which runs no exit handler. That SIGQUIT is no quit request: the player
# says the library's end and ends with its code, 1, at once.
cat >"$work/LibraryEnd.cs" <<'CS'
using System.Runtime.InteropServices;
public class Spinner : NorvoEngine.MonoBehaviour
{
    [DllImport("libc")] static extern int raise(int signal);
    [DllImport("libc")] static extern void _exit(int status);
    void Start()
    {
        NorvoEngine.Debug.Log("A library out of memory ends the process");
        raise(3);
        _exit(1);
    }
}
CS
copy_game library-end
if mcs -nologo -target:library -r:"$managed/NorvoEngine.dll" -out:"$game/Managed/Assembly-CSharp.dll" "$work/LibraryEnd.cs" >/dev/null; then
  expect "a library's SIGQUIT on itself, then its exit" 1 "$player" -batchmode -datafolder "$game" <<'LINES'
A library out of memory ends the process
The process ends with exit code 1 from a library the player calls, not by the player (the lines above say why); its threads are left to the system
LINES
else
  fail "a library's SIGQUIT on itself: mcs did not build the script"
fi


# A tight machine, in the optimised player (the sanitizer's shadow memory
# needs more address space than any limit here leaves): the address space
# the game maps at rest is measured first, as the thread count follows the
# processors. Under limits below it the start ends with exit code 1 and the
# thread or step it could not go on without (or the script runtime's own
# error), a script's lack of memory with exit code 71, never a crash; a script that
# allocates without bound quits the player with exit code 71; a crash ends
# the process as killed by its signal within the crash handler's 5 s.
# At rest under a limit far above what the game maps (64 GB): the player
# keeps the C library's arenas few wherever the address space is limited.
log="$work/at-rest.log"
(ulimit -v $((64 << 20)) && exec "$optimised" -batchmode -datafolder "$work/stays") >"$log" 2>&1 </dev/null &
pid=$!
at_rest=0
if wait_for_line "$log" "$pid" "^Spinner started$"; then
  sleep 1
  at_rest=$(awk '/^VmPeak:/ { print $2 }' "/proc/$pid/status")
  threads=$(ls "/proc/$pid/task" | wc -l)
fi
kill -TERM "$pid"
wait_for_end "$pid" 30 || fail "at rest: still running 30 s after SIGTERM" "$log"
if [ "${at_rest:-0}" -le 0 ]; then
  fail "at rest: the game did not start" "$log"
else
  # What the game needs at rest: its code, the runtime's heap and a few
  # heap arenas (about 400 MB), and a stack of the system's default size
  # per thread; not an arena of 64 MB reserved per thread.
  stack_kb=$(ulimit -s)
  [ "$stack_kb" = unlimited ] && stack_kb=8192
  needed=$((512 * 1024 + threads * (stack_kb + 1024)))
  if [ "$at_rest" -le "$needed" ]; then
    echo "ok   address space at rest: $((at_rest / 1024)) MB with $threads threads (at most $((needed / 1024)) MB)"
  else
    fail "address space at rest: $((at_rest / 1024)) MB with $threads threads, above $((needed / 1024)) MB"
  fi
  # Each limit a share of what the game maps at rest: the start ends
  # with exit code 1 and says why, or the game runs; a thread refused is
  # named with the system's cause.
  refused=0
  for percent in 90 80 70 60 50; do
    limit=$((at_rest * percent / 100))
    log="$work/tight-$percent.log"
    (ulimit -v "$limit" && exec timeout -s KILL 60 "$optimised" -batchmode -datafolder "$work/quits") >"$log" 2>&1 </dev/null
    status=$?
    if [ "$status" -eq 71 ] && grep -qE "^((A script|The player) ran out of memory|A script ran out of stack in native code) \(" "$log"; then
      :
    elif [ "$status" -eq 1 ] && grep -q "^The thread '.*' could not be started: " "$log"; then
      refused=$((refused + 1))
      grep -qE "^(Failed to (initialize engine|initialize engine graphics|load the first scene)|The script runtime cannot go on after the error above; the player ends with exit code 1|The process ends with exit code 1 from a library the player calls, .*)$" "$log" ||
        fail "address space of $percent% ($limit kB): no step named after the thread" "$log"
    elif [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
      fail "address space of $percent% ($limit kB of $at_rest): exit code $status" "$log"
    elif [ "$status" -eq 1 ] && ! grep -qE "^(Failed to |The script runtime cannot go on after the error above|The script runtime cannot start: |The process ends with exit code 1 from a library the player calls|The start under the address space limit did not end within 30 s)" "$log"; then
      fail "address space of $percent% ($limit kB of $at_rest): exit code 1 without a line saying why" "$log"
    fi
    threads_ended "$log" || fail "address space of $percent%: threads left running at the exit" "$log"
  done
  [ "$refused" -gt 0 ] && echo "ok   tight address space: a refused thread ends the start, named ($refused of 5 limits)" ||
    fail "tight address space: no limit of 50-90% of $at_rest kB refused a thread"
  # said_under_limit <limit kB> <exit code> <log>: the run ended with a code
  # and the line that says why; else fails naming the limit.
  said_under_limit() {
    local limit=$1 status=$2 log=$3 said
    case "$status" in
      0) said=. ;;
      1) said="^(norvo-player: the address space limit of $limit kB leaves no room to start the player '.*', which maps [0-9]+ kB with its loader: it ends with exit code 1|The thread '.*' could not be started: .*|Failed to .*|The script runtime cannot go on after the error above.*|The script runtime cannot start: .*|The process ends with exit code 1 from a library the player calls.*|Error: Garbage collector could not allocate [0-9]+ bytes of memory for .*|The start under the address space limit did not end within 30 s; the player ends with exit code 1)$" ;;
      71) said="^((A script|The player) ran out of memory|A script ran out of stack in native code) \\(" ;;
      127) said=": error while loading shared libraries: (.*: failed to map segment from shared object|.*: Cannot allocate memory)$" ;;
      *) said="" ;;
    esac
    if [ -z "$said" ]; then
      fail "address space of $limit kB: exit code $status" "$log"
    elif ! grep -qE "$said" "$log"; then
      fail "address space of $limit kB: exit code $status without a line saying why" "$log"
    else
      return 0
    fi
    return 1
  }
  # run_under_limit <limit kB>: the player under the limit set by prlimit,
  # which is the process it sets (a tool that maps its own libraries under
  # a limit this tight would fail first); judged by said_under_limit.
  run_under_limit() {
    local log="$work/swept-$1.log"
    timeout -s KILL 60 prlimit --as=$(($1 * 1024)) "$optimised" -batchmode -datafolder "$work/quits" >"$log" 2>&1 </dev/null
    said_under_limit "$1" $? "$log"
  }
  # Limits from tight to loose, up to where the script runtime starts: each
  # run ends with a code and a line that says why, never by a signal. Under
  # the tightest the launcher finds no room for the player's executable
  # (which the exec would end by SIGSEGV), then the loader none for a
  # library or its symbol lists, then the engine's heap refuses a request it cannot go without
  # (once a crash in the report itself). These take the same room whatever
  # the processors, unlike the threads that follow.
  # Limits of 21% to 34% of what the game maps at rest, where the job
  # workers start as the room runs out: a worker's first request finds none
  # (where the C++ runtime's record of a thread-local destructor, refused,
  # aborted the process). Each ends with a code and a line, never a signal;
  # which one varies from run to run.
  # Every run of both sweeps goes at once, each under a limit of its own:
  # most end within a second, a few wait out the failed start's clean-up
  # bound or the heap's probes, which take no processor.
  # The sweeps wait beside the cases that follow, to the last join_background.
  sweep_limits() {
    limit_runs=()
    for limit in 2048 $(seq 8192 8192 114688); do
      (run_under_limit "$limit" >"$work/fixed-$limit.out") &
      limit_runs+=("fixed-$limit $!")
    done
    for percent in $(seq 21 34); do
      (run_under_limit $((at_rest * percent / 100)) >"$work/share-$percent.out") &
      limit_runs+=("share-$percent $!")
    done
    fixed_swept=0
    swept=0
    for run in "${limit_runs[@]}"; do
      read -r sweep pid <<<"$run"
      wait "$pid" || continue
      case "$sweep" in
        fixed-*) fixed_swept=$((fixed_swept + 1)) ;;
        share-*) swept=$((swept + 1)) ;;
      esac
    done
    for limit in 2048 $(seq 8192 8192 114688); do cat "$work/fixed-$limit.out"; done
    if [ "$fixed_swept" -eq 15 ]; then
      echo "ok   address space limits from 2 MB to 112 MB: each ends with a code and a line saying why"
    else
      fail "address space limits from 2 MB to 112 MB: $((15 - fixed_swept)) of 15 runs ended otherwise"
    fi
    for percent in $(seq 21 34); do cat "$work/share-$percent.out"; done
    if [ "$swept" -eq 14 ]; then
      echo "ok   address space limits of 21% to 34% of $at_rest kB: each ends with a code and a line saying why"
    else
      fail "address space limits of 21% to 34% of $at_rest kB: $((14 - swept)) of 14 runs ended otherwise"
    fi
  }
  in_background address-space-sweep sweep_limits </dev/null
  # A script that allocates without bound, with room for a few frames.
  cat >"$work/Hungry.cs" <<'CS'
public class Spinner : NorvoEngine.MonoBehaviour
{
  static System.Collections.Generic.List<byte[]> s_Kept = new System.Collections.Generic.List<byte[]>();
  void Update()
  {
      for (int i = 0; i < 16; ++i)
          s_Kept.Add(new byte[4 << 20]);
  }
}
CS
  copy_game hungry
  if mcs -nologo -target:library -r:"$managed/NorvoEngine.dll" -out:"$game/Managed/Assembly-CSharp.dll" "$work/Hungry.cs" >/dev/null; then
    log="$work/script out of memory.log"
    (ulimit -v $((at_rest + 512 * 1024)) && exec timeout -s KILL 60 "$optimised" -batchmode -datafolder "$game") >"$log" 2>&1 </dev/null
    status=$?
    if [ "$status" -ne 71 ]; then
      fail "script out of memory: exit code $status, expected 71" "$log"
    elif ! grep -q "^A script ran out of memory (OutOfMemoryException: .*): the player quits with exit code 71$" "$log"; then
      fail "script out of memory: no line saying so" "$log"
    else
      echo "ok   script out of memory quits with exit code 71"
    fi
    hungry_game=$game
    # Small arrays fill the heap before any request fails as a script
    # sees it: the runtime itself finds no room for its own blocks, and
    # the player still ends with 71 after the line, every time.
    cat >"$work/HungrySmall.cs" <<'CS'
public class Spinner : NorvoEngine.MonoBehaviour
{
    static System.Collections.Generic.List<object> s_Kept = new System.Collections.Generic.List<object>();
    void Update()
    {
        for (int i = 0; i < 20000; ++i)
            s_Kept.Add(new byte[1000]);
    }
}
CS
    copy_game hungry-small
    if mcs -nologo -target:library -r:"$managed/NorvoEngine.dll" -out:"$game/Managed/Assembly-CSharp.dll" "$work/HungrySmall.cs" >/dev/null; then
      for run in 1 2 3; do
        log="$work/script out of memory in small arrays, run $run.log"
        (ulimit -v $((at_rest + 512 * 1024)) && exec timeout -s KILL 60 "$optimised" -batchmode -datafolder "$game") >"$log" 2>&1 </dev/null
        status=$?
        if [ "$status" -ne 71 ] || ! grep -q "^A script ran out of memory (.*): the player quits with exit code 71$" "$log"; then
          fail "script out of memory in small arrays, run $run: exit code $status, expected 71 and its line" "$log"
        else
          echo "ok   script out of memory in small arrays quits with exit code 71, run $run"
        fi
      done
    else
      fail "script out of memory in small arrays: mcs did not build the allocating script"
    fi
    # A script keeping 64 MB a frame: once the heap is full its requests are
    # refused with room left beside each, and the third refusal in a row
    # while the heap cannot grow ends the player with 71 and its line, under
    # a limit of 5 GB (the heap the player holds to a third of it) and with
    # a heap the user's collector options hold to 256 MB. The script says
    # each block it kept: a refusal the next frame's block follows (the heap
    # grew after all) starts the row again.
    cat >"$work/Hungry64.cs" <<'CS'
public class Spinner : NorvoEngine.MonoBehaviour
{
    static System.Collections.Generic.List<byte[]> s_Kept = new System.Collections.Generic.List<byte[]>();
    void Update()
    {
        s_Kept.Add(new byte[64 << 20]);
        NorvoEngine.Debug.Log("Kept " + s_Kept.Count + " blocks");
    }
}
CS
    copy_game hungry-64
    if mcs -nologo -target:library -r:"$managed/NorvoEngine.dll" -out:"$game/Managed/Assembly-CSharp.dll" "$work/Hungry64.cs" >/dev/null; then
      for options in "" max-heap-size=256m; do
        name="64 MB kept a frame under a limit of 5 GB${options:+, MONO_GC_PARAMS=$options}"
        log="$work/$name.log"
        (ulimit -v $((5 << 20)) &&
          exec env ${options:+MONO_GC_PARAMS=$options} timeout -s KILL 60 "$optimised" -batchmode -datafolder "$game") \
          >"$log" 2>&1 </dev/null
        status=$?
        refused=$(awk '/^Kept [0-9]+ blocks$/ { row = 0 } /^OutOfMemoryException: / { row++ } END { print row + 0 }' "$log")
        if [ "$status" -ne 71 ] || [ "$refused" -ne 3 ] ||
          ! grep -q "^A script ran out of memory (OutOfMemoryException: .*): the player quits with exit code 71$" "$log"; then
          fail "$name: exit code $status after $refused refusals in a row, expected 71 and its line after 3" "$log"
        elif ! threads_ended "$log"; then
          fail "$name: threads left running at the exit" "$log"
        else
          echo "ok   $name: exit code 71 after 3 refusals in a row"
        fi
      done
    else
      fail "64 MB kept a frame: mcs did not build the allocating script"
    fi
    game=$hungry_game
    # With collector options of the user's own, the heap is not held: the
    # collector may end the process itself (exit code 1), which the
    # player says, ending at once under its running threads.
    log="$work/script out of memory, own collector options.log"
    (ulimit -v $((at_rest + 512 * 1024)) &&
      MONO_GC_PARAMS=nursery-size=4m exec timeout -s KILL 60 "$optimised" -batchmode -datafolder "$game") >"$log" 2>&1 </dev/null
    status=$?
    if [ "$status" -eq 71 ] && grep -q "^A script ran out of memory (" "$log"; then
      echo "ok   script out of memory, own collector options: exit code 71"
    elif [ "$status" -eq 1 ] && threads_ended "$log" &&
      grep -qE "^(The process ends with exit code 1 from a library the player calls|The script runtime cannot go on after the error above)" "$log"; then
      echo "ok   script out of memory, own collector options: the collector's exit, said"
    else
      fail "script out of memory, own collector options: exit code $status" "$log"
    fi
    # The collector ending the process while the main thread saves the
    # preferences: two threads of the script keep small arrays, the main one
    # saves a 4 MB file every frame, so the collector stops it inside the
    # save, holding the preferences' lock, when it finds no room for the
    # heap and calls exit. The end is the collector's line, the player's and
    # exit code 1, every run; the exit handlers (the preferences' save at the
    # exit among them) never wait on that lock. A run may end instead by
    # the script's lack of memory or a stack run out in native code: 71 and
    # its own line.
    cat >"$work/SavingWhileHungry.cs" <<'CS'
public class Spinner : NorvoEngine.MonoBehaviour
{
    static System.Collections.Generic.List<object> s_Kept = new System.Collections.Generic.List<object>();
    int m_Frame;
    void Start()
    {
        NorvoEngine.PlayerPrefs.SetString("big", new string('x', 4 << 20));
        for (int i = 0; i < 2; ++i)
            new System.Threading.Thread(Keep).Start();
    }
    static void Keep()
    {
        while (true)
            lock (s_Kept)
                s_Kept.Add(new byte[1000]);
    }
    void Update()
    {
        NorvoEngine.PlayerPrefs.SetInt("frame", ++m_Frame);
        NorvoEngine.PlayerPrefs.Save();
    }
}
CS
    copy_game saving-while-hungry
    if mcs -nologo -target:library -r:"$managed/NorvoEngine.dll" -out:"$game/Managed/Assembly-CSharp.dll" "$work/SavingWhileHungry.cs" >/dev/null; then
      collector_ends=0
      for run in 1 2 3; do
        name="the collector's end while the main thread saves its preferences, run $run"
        log="$work/$name.log"
        (ulimit -v $((at_rest + 512 * 1024)) && export HOME="$work/saving-home" &&
          MONO_GC_PARAMS=nursery-size=4m exec timeout -s KILL 60 "$optimised" -batchmode -datafolder "$game") \
          >"$log" 2>&1 </dev/null
        status=$?
        if [ "$status" -eq 1 ] &&
          grep -q "^Error: Garbage collector could not allocate [0-9]* bytes of memory for .*\.$" "$log" &&
          grep -q "^The process ends with exit code 1 from a library the player calls, not by the player (the lines above say why); its threads are left to the system$" "$log"; then
          echo "ok   $name: exit code 1 after the collector's line and the player's"
          collector_ends=$((collector_ends + 1))
        elif [ "$status" -eq 71 ] && grep -q "^A script ran out of memory (OutOfMemoryException: .*): the player quits with exit code 71$" "$log"; then
          echo "ok   $name: the script's lack of memory, exit code 71"
        elif [ "$status" -eq 71 ] && grep -q "^Stack overflow in unmanaged: " "$log" &&
          grep -q "^A script ran out of stack in native code (the script runtime's line above): the player ends with exit code 71$" "$log"; then
          echo "ok   $name: a script's stack run out in native code, exit code 71"
        else
          fail "$name: exit code $status (137: still running after 60 s), expected 1 or 71 and its lines" "$log"
        fi
      done
      [ "$collector_ends" -gt 0 ] ||
        fail "the collector's end while saving: no run of three ended by the collector, so none tried its end"
    else
      fail "saving while out of memory: mcs did not build the script"
    fi
  else
    fail "script out of memory: mcs did not build the allocating script"
  fi
fi
# crash_signal_case <signal> <number>: the game is sent the crash signal.
crash_signal_case() {
  local log="$work/crash-$1.log" before after
  "$optimised" -batchmode -datafolder "$work/stays" >"$log" 2>&1 </dev/null &
  local pid=$!
  if ! wait_for_line "$log" "$pid" "^Spinner started$"; then
    fail "crash SIG$1: the game did not start" "$log"
    kill -KILL "$pid" 2>/dev/null
    return
  fi
  kill "-$1" "$pid"
  wait_for_end "$pid" 10 || { fail "crash SIG$1: still running 10 s later" "$log"; return; }
  [ "$end_status" -eq $((128 + $2)) ] || { fail "crash SIG$1: exit code $end_status, expected $((128 + $2))" "$log"; return; }
  grep -q "^Receiving unhandled NULL exception$" "$log" || { fail "crash SIG$1: no crash line" "$log"; return; }
  grep -q "Native Crash Reporting" "$log" && { fail "crash SIG$1: the script runtime's own report ran" "$log"; return; }
  echo "ok   crash SIG$1 ends as killed by it"
}
crash_signal_case ABRT 6
crash_signal_case SEGV 11
crash_signal_case BUS 7
crash_signal_case ILL 4
crash_signal_case FPE 8

# A script's stack that runs out in native code: a message the script sends
# itself again and again (the engine's call, then the runtime's invoke) on
# the main thread, the runtime's reflection call doing the same on a thread
# the script starts. The runtime says "Stack overflow in unmanaged" and
# would let the thread run on into its last guard, where it ends the process
# itself; the player ends at once instead, with its line after the
# runtime's and exit code 71. A fault in one of the few managed frames is a
# StackOverflowException, logged, and the next frame tries again, its sends
# started a few frames deeper; managed
# recursion alone is always one, which the script catches, and the game
# goes on until it quits. The stack is held to 8 MB, as without a limit the
# main thread's would grow as far as memory lets it.
cat >"$work/DeepStack.cs" <<'CS'
public class Spinner : NorvoEngine.MonoBehaviour
{
    int m_Frame;
    void Update()
    {
        if (++m_Frame > 10)
        {
            NorvoEngine.Debug.Log("No end in 10 frames");
            NorvoEngine.Application.Quit();
            return;
        }
#if ON_A_THREAD
        var thread = new System.Threading.Thread(Invoked);
        thread.Start();
        thread.Join();
#elif MANAGED_ONLY
        try { Managed(0); } catch (System.StackOverflowException) { NorvoEngine.Debug.Log("Stack overflow caught"); }
#else
        Padded(5 * m_Frame);
#endif
    }
    // Each frame's sends start a few frames deeper, so each try runs out at
    // another point of their cycle: where a process's stack runs out is the
    // same each time, and one that met a managed frame would meet it again.
    void Padded(int depth)
    {
        if (depth == 0)
            Sent();
        else
            Padded(depth - 1);
    }
    void Sent() { gameObject.SendMessage("Sent"); }
    static void Invoked()
    {
        typeof(Spinner).GetMethod("Invoked", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Static).Invoke(null, null);
    }
    static int Managed(int depth) { return Managed(depth + 1) + 1; }
}
CS
case "$(uname -m)" in
  x86_64 | aarch64)
    for variant in "on the main thread:" "on a script's thread:ON_A_THREAD" "in managed code only:MANAGED_ONLY"; do
      name="a stack run out ${variant%%:*}"
      define=${variant#*:}
      copy_game "deep-stack-${define:-main}"
      if ! mcs -nologo -target:library ${define:+-define:$define} -r:"$managed/NorvoEngine.dll" \
        -out:"$game/Managed/Assembly-CSharp.dll" "$work/DeepStack.cs" >/dev/null; then
        fail "$name: mcs did not build the script"
        continue
      fi
      log="$work/$name.log"
      (ulimit -S -s 8192 2>/dev/null; exec timeout -s KILL 60 "$optimised" -batchmode -datafolder "$game") >"$log" 2>&1 </dev/null
      status=$?
      runtime_said=$(grep -c "^Stack overflow in unmanaged: IP: 0x[0-9a-f]*, fault addr: 0x[0-9a-f]*$" "$log")
      if [ "$define" = MANAGED_ONLY ]; then
        if [ "$status" -eq 0 ] && [ "$runtime_said" -eq 0 ] && [ "$(grep -c "^Stack overflow caught$" "$log")" -eq 10 ] &&
          grep -q "^No end in 10 frames$" "$log"; then
          echo "ok   $name: ten exceptions caught, and the game quits"
        else
          fail "$name: exit code $status, expected 0 after ten exceptions caught" "$log"
        fi
      elif [ "$status" -eq 71 ] && [ "$runtime_said" -eq 1 ] &&
        [ "$(tail -n 2 "$log" | head -n 1)" = "$(grep "^Stack overflow in unmanaged: " "$log")" ] &&
        [ "$(tail -n 1 "$log")" = "A script ran out of stack in native code (the script runtime's line above): the player ends with exit code 71" ]; then
        echo "ok   $name: exit code 71 after the runtime's line and the player's"
      else
        fail "$name: exit code $status (137: still running after 60 s), expected 71 after the runtime's line and the player's" "$log"
      fi
    done
    ;;
  *) echo "skip a stack run out in native code: the player reads no fault's registers on $(uname -m)" ;;
esac

# The script calls that stop a game or end the process. Debug.Break and
# Debug.DebugBreak change nothing in a player on its main thread (the game
# goes on) and raise ArgumentException off it; Application.ForceCrash, which
# the engine assembly keeps internal (a script reaches it by reflection),
# logs its line and raises SIGSEGV with mode 0, logs a fatal error and goes
# on with 1, aborts with 2 and does nothing with 3 (FORCE_CRASH_MODE).
cat >"$work/Stops.cs" <<'CS'
using System.Reflection;
using NorvoEngine;

public class Spinner : MonoBehaviour
{
    int m_Frames;

    static string OffTheMainThread(System.Action call)
    {
        string seen = "no call";
        var thread = new System.Threading.Thread(() =>
        {
            try { call(); seen = "returned"; }
            catch (System.ArgumentException e) { seen = "ArgumentException (" + e.Message + ")"; }
        });
        thread.Start();
        thread.Join();
        return seen;
    }

    void Start()
    {
        string mode = System.Environment.GetEnvironmentVariable("FORCE_CRASH_MODE");
        if (string.IsNullOrEmpty(mode))
        {
            Debug.Break();
            Debug.DebugBreak();
            Debug.Log("Break and DebugBreak returned on the main thread");
            Debug.Log("Break off the main thread: " + OffTheMainThread(Debug.Break));
            Debug.Log("DebugBreak off the main thread: " + OffTheMainThread(Debug.DebugBreak));
            return;
        }
        MethodInfo forceCrash = typeof(Application).GetMethod("ForceCrash", BindingFlags.Static | BindingFlags.NonPublic);
        Debug.Log("ForceCrash(" + mode + ") called");
        forceCrash.Invoke(null, new object[] { int.Parse(mode) });
        Debug.Log("ForceCrash(" + mode + ") returned");
    }

    void Update()
    {
        if (++m_Frames == 3)
        {
            Debug.Log("The game went on for 3 frames");
            Application.Quit();
        }
    }
}
CS
copy_game stops
if mcs -nologo -target:library -r:"$managed/NorvoEngine.dll" -out:"$game/Managed/Assembly-CSharp.dll" "$work/Stops.cs" >/dev/null; then
  expect "Debug.Break and Debug.DebugBreak" 0 "$player" -batchmode -datafolder "$game" <<LINES
Break and DebugBreak returned on the main thread
Break can only be called from the main thread.
Break off the main thread: ArgumentException (Break can only be called from the main thread.
DebugBreak can only be called from the main thread.
DebugBreak off the main thread: ArgumentException (DebugBreak can only be called from the main thread.
The game went on for 3 frames
LINES
  expect "Application.ForceCrash(1)" 0 env FORCE_CRASH_MODE=1 "$player" -batchmode -datafolder "$game" <<LINES
ForceCrash(1) called
Intentionally caused fatal error
ForceCrash(1) returned
The game went on for 3 frames
LINES
  expect "Application.ForceCrash(3)" 0 env FORCE_CRASH_MODE=3 "$player" -batchmode -datafolder "$game" <<LINES
ForceCrash(3) called
ForceCrash(3) returned
The game went on for 3 frames
LINES
  # force_crash_case <mode> <signal number>: the optimised player ends as
  # killed by the signal after the crash line, without the script runtime's
  # own report, and the call does not return.
  force_crash_case() {
    local log="$work/force-crash-$1.log"
    FORCE_CRASH_MODE=$1 timeout -s KILL 60 "$optimised" -batchmode -datafolder "$game" >"$log" 2>&1 </dev/null
    local status=$?
    if [ "$status" -ne $((128 + $2)) ]; then
      fail "Application.ForceCrash($1): exit code $status, expected $((128 + $2))" "$log"
    elif ! printf '%s\n' "ForceCrash($1) called" "${3:-}" "Receiving unhandled NULL exception" | grep -v '^$' | missing_in_order "$log" >/dev/null; then
      fail "Application.ForceCrash($1): no call line and crash line in order" "$log"
    elif grep -qE "ForceCrash\($1\) returned|Native Crash Reporting" "$log"; then
      fail "Application.ForceCrash($1): the call returned, or the script runtime's own report ran" "$log"
    else
      echo "ok   Application.ForceCrash($1) ends as killed by signal $2"
    fi
  }
  force_crash_case 0 11 "Forcing a crash -- Intentionally Dereferencing NULL pointer"
  force_crash_case 2 6
else
  fail "Debug.Break and Application.ForceCrash: mcs did not build the script"
fi

# The address space sweeps end here.
join_background

[ "$failures" -eq 0 ]
