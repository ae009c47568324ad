#!/usr/bin/env bash
# Runs the cube with a script that sets and saves PlayerPrefs and logs its
# folders (Samples/SpinningCube/Checks/StorageSpinner.cs), over preference
# files a player could meet: damaged ones are kept aside with one line and the
# game starts with empty preferences, a folder in the file's place is named
# once at the first save, four players saving once at the same moment keep all four keys, and a
# key one player deletes stays deleted while another player saves. Without
# TMPDIR the temporary cache folder is the game's own in this user's folder of
# /tmp. A run ended from outside (a closed terminal, coreutils' timeout) still
# quits and stores what was not saved; a second Ctrl-C ends it at once.
#   check-player-storage.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                               <Assembly-CSharp.dll of the check> <framework folder> <scratch folder>
. "$(dirname "$0")/sample-check-common.sh" player-storage "$@"

build_sample "$work/game" || { echo "FAIL making the sample"; exit 1; }
# Every run logs its temporary cache folder, which is made in this user's
# folder of /tmp when TMPDIR is unset; only what the runs made is removed.
own="/tmp/norvo-$(id -u)"
before=$(ls -A "$own" 2>/dev/null)
export HOME="$work/home"
unset XDG_CONFIG_HOME
# The game's own domain: the sample's settings hold no company or product
# names, so their bundle identifier names it.
domain=com.Company.ProductName
file="$HOME/.config/norvo/$domain/prefs.json"

# play <name> <environment...>: one run of the game; must end with exit code 0
# within 60 s. Sets log.
play() {
  local name=$1
  shift
  log="$work/$name.log"
  env "$@" timeout -s KILL 60 "$player" -batchmode -datafolder "$work/game" >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  threads_ended "$log" || { fail "$name: threads left running at the exit" "$log"; return 1; }
  no_script_exception "$log" >/dev/null || { fail "$name: a script exception" "$log"; return 1; }
}

# stored <key>: the string stored under the key, or "(none)".
stored() {
  python3 - "$file" "$1" <<'PY'
import json, sys
try:
    print(json.load(open(sys.argv[1])).get(sys.argv[2], '(none)'))
except (OSError, ValueError) as error:
    print('(unreadable: %s)' % error)
PY
}

# Damaged files: kept beside themselves byte for byte, one line naming both
# paths, and the run's own key stored in a fresh file.
mkdir -p "$(dirname "$file")"
damage() {
  case "$1" in
    "invalid JSON") printf '{"Screenmanager Resolution Width": 640,' ;;
    "random bytes") head -c 512 /dev/urandom ;;
    empty) : ;;
  esac
}
for case in "invalid JSON" "random bytes" empty; do
  rm -f "$file" "$file".damaged*
  damage "$case" >"$file"
  cp "$file" "$work/original"
  play "damaged: $case" PREFS_SET=kept=yes || continue
  lines=$(grep -c "^The preferences file '$file' is damaged (.*): it is kept as '$file.damaged' and the preferences start empty$" "$log")
  if [ "$lines" -ne 1 ]; then
    fail "damaged: $case: $lines lines naming the file and where it is kept" "$log"
  elif ! cmp -s "$work/original" "$file.damaged"; then
    fail "damaged: $case: the kept file differs from the damaged one"
  elif [ "$(stored kept)" != yes ]; then
    fail "damaged: $case: the run's key is not stored: $(stored kept)"
  else
    echo "ok   damaged: $case"
  fi
done

# A folder where the file should be: nothing is stored, the first save says
# so once, and the folder is left as it was.
rm -f "$file" "$file".damaged*
mkdir -p "$file/inside"
if play "folder" PREFS_SET=kept=yes PREFS_SECONDS=1; then
  lines=$(grep -c "^Could not save the preferences to '$file': the file there cannot be read (Is a directory)$" "$log")
  if [ "$lines" -ne 1 ]; then
    fail "folder: $lines lines naming the folder (one expected)" "$log"
  elif [ ! -d "$file/inside" ]; then
    fail "folder: the folder was changed"
  else
    echo "ok   folder in the file's place"
  fi
fi
rm -rf "$file"

# No memory for the stored file at a save (the sanitizer's allocator refuses
# every request beyond 64 MB, as a full machine would; the file's four million
# members need more for the parse's stack): one line naming the file and why,
# the file left as it was, and the game runs on to its own end.
if ldd "$(player_executable_of "$player")" | grep -q libasan; then
  rm -f "$file" "$file".damaged*
  python3 -c 'import sys; sys.stdout.write("{" + "\"\":0," * (4 << 20) + "\"end\":1}")' >"$file"
  cp "$file" "$work/original"
  if play "no memory at the save" PREFS_SET=kept=yes \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:allocator_may_return_null=1:max_allocation_size_mb=64"; then
    lines=$(grep -c "^Could not save the preferences to '$file': the file there cannot be read (no memory was left to read it)$" "$log")
    if [ "$lines" -ne 1 ]; then
      fail "no memory at the save: $lines lines naming the file and why (one expected)" "$log"
    elif ! cmp -s "$work/original" "$file" || [ -e "$file.damaged" ]; then
      fail "no memory at the save: the file was changed or kept aside"
    else
      echo "ok   no memory at the save"
    fi
  fi
  rm -f "$file" "$work/original"
else
  echo "skip no memory at the save: this player has no sanitizer allocator to refuse the parse's requests"
fi

# Four players of one game, each saving its key once, all at the same moment:
# each spins until the go file appears, so only the folder's lock keeps one
# save from writing over another's.
pids=()
go="$work/four-players-go"
rm -f "$go"
for i in 1 2 3 4; do
  env PREFS_SET="player$i=$i" PREFS_GO="$go" timeout -s KILL 60 "$player" -batchmode -datafolder "$work/game" \
    >"$work/player$i.log" 2>&1 </dev/null &
  pids+=($!)
done
for i in 1 2 3 4; do
  wait_for_line "$work/player$i.log" "${pids[$((i - 1))]}" "^Storage: waiting$" ||
    fail "four players: player $i never came to its save" "$work/player$i.log"
done
touch "$go"
for i in 1 2 3 4; do
  wait "${pids[$((i - 1))]}" || fail "four players: player $i exit code $?" "$work/player$i.log"
done
missing=""
for i in 1 2 3 4; do
  [ "$(stored "player$i")" = "$i" ] || missing="$missing player$i"
done
if [ -n "$missing" ]; then
  fail "four players: lost$missing: $(cat "$file")"
else
  echo "ok   four players at once keep all four keys"
fi
# They share the game's persistent data folder: each but the first to ask
# for it says so once, and what its scripts' own files get there.
said=0
for i in 1 2 3 4; do
  count=$(grep -c "^The persistent data folder '.*' is in use by another player of this game as well: the files the scripts write there are theirs to guard" "$work/player$i.log")
  [ "$count" -le 1 ] || fail "four players: player $i said its shared folder $count times" "$work/player$i.log"
  said=$((said + count))
done
[ "$said" -eq 3 ] && echo "ok   four players: the three after the first say they share the persistent data folder" ||
  fail "four players: $said of them said they share the persistent data folder, not 3"

# One player deletes a key while another, which read it at its start, goes on
# saving its own: the key stays deleted. The saver stops once the deleter has
# ended, after one more save.
play "deleted key: stored" PREFS_SET=doomed=1 || true
log="$work/deleted key: saver.log"
stop="$work/deleted-key-stop"
env PREFS_SET=saver=1 PREFS_SECONDS=30 PREFS_STOP="$stop" "$player" -batchmode -datafolder "$work/game" >"$log" 2>&1 </dev/null &
saver=$!
if wait_for_line "$log" "$saver" "^Storage: saving$"; then
  play "deleted key: deleter" PREFS_DELETE=doomed
  kill -0 "$saver" 2>/dev/null || fail "deleted key: the saving player ended before the key was deleted" "$log"
  touch "$stop"
  if ! wait_for_end "$saver" 60; then
    fail "deleted key: the saving player did not end" "$log"
  elif [ "$end_status" -ne 0 ]; then
    fail "deleted key: the saving player's exit code $end_status" "$log"
  elif [ "$(stored doomed)" != "(none)" ] || [ "$(stored saver)" != 1 ]; then
    fail "deleted key: doomed $(stored doomed), saver $(stored saver)"
  else
    echo "ok   a deleted key stays deleted"
  fi
else
  fail "deleted key: the saving player never saved" "$log"
  kill "$saver" 2>/dev/null
fi

# No TMPDIR, as on most Linux desktops: the game's folder in this user's own
# folder of /tmp, made for the run.
if play "temporary cache without TMPDIR" -u TMPDIR; then
  folder=$(sed -n "s/^Storage: temporaryCachePath '\(.*\)'$/\1/p" "$log")
  case "$folder" in
    "$own"/?*)
      if [ -d "$folder" ] && [ "$(stat -c %a "$own")" = 700 ]; then
        echo "ok   temporary cache without TMPDIR: $folder"
      else
        fail "temporary cache without TMPDIR: '$folder' is not a folder, or '$own' is open to others" "$log"
      fi ;;
    *) fail "temporary cache without TMPDIR: '$folder' is not a folder of the game's in $own" "$log" ;;
  esac
  # Only what this run made goes.
  case "$before" in
    *"$(basename "$folder")"*) ;;
    *) rmdir "$folder" 2>/dev/null ;;
  esac
fi

# What the user set up about the file stays: its mode, a link to a file kept
# elsewhere (the target is written), and a read-only file (not saved over,
# one line naming it, as root too).
rm -rf "$file" "$file".damaged*
echo '{}' >"$file"
chmod 640 "$file"
if play "file mode" PREFS_SET=mode=kept; then
  mode=$(stat -c %a "$file")
  [ "$mode" = 640 ] && [ "$(stored mode)" = kept ] && echo "ok   the file keeps its mode 640" ||
    fail "file mode: mode $mode after the save, key $(stored mode)"
fi
rm -f "$file"
echo '{"before":"1"}' >"$work/elsewhere.json"
ln -s "$work/elsewhere.json" "$file"
if play "linked file" PREFS_SET=linked=yes; then
  if [ ! -L "$file" ]; then
    fail "linked file: the link was replaced by a file"
  elif ! grep -q '"linked":"yes"' "$work/elsewhere.json" || ! grep -q '"before":"1"' "$work/elsewhere.json"; then
    fail "linked file: the target holds $(cat "$work/elsewhere.json")"
  else
    echo "ok   a linked file is written through the link"
  fi
fi
# A link whose target is gone: the saved file replaces it, and one line names
# the link and where it pointed.
rm -f "$file"
ln -s "$work/gone/prefs.json" "$file"
if play "dangling link" PREFS_SET=dangling=saved; then
  lines=$(grep -c "^The preferences file '$file' is a symbolic link to '$work/gone/prefs.json', which cannot be followed (No such file or directory): the link is replaced by the saved file$" "$log")
  if [ "$lines" -ne 1 ]; then
    fail "dangling link: $lines lines naming the link (one expected)" "$log"
  elif [ -L "$file" ] || [ "$(stored dangling)" != saved ]; then
    fail "dangling link: still a link, or the key not stored: $(stored dangling)"
  else
    echo "ok   a dangling link is replaced by the saved file, named once"
  fi
fi
rm -f "$file"
echo '{"before":"1"}' >"$file"
chmod 444 "$file"
without_overrides=()
[ "$(id -u)" -eq 0 ] &&
  without_overrides=(setpriv --bounding-set=-dac_override,-dac_read_search --inh-caps=-dac_override,-dac_read_search)
if "${without_overrides[@]}" true 2>/dev/null; then
  if play "read-only file" PREFS_SET=refused=yes "${without_overrides[@]}"; then
    lines=$(grep -c "^Could not save the preferences to '$file': the file is read-only (mode 0444), so nothing is saved over it$" "$log")
    if [ "$lines" -ne 1 ]; then
      fail "read-only file: $lines lines naming the file (one expected)" "$log"
    elif [ "$(cat "$file")" != '{"before":"1"}' ] || [ "$(stat -c %a "$file")" != 444 ]; then
      fail "read-only file: changed to mode $(stat -c %a "$file"): $(cat "$file")"
    else
      echo "ok   a read-only file is left as it is, named once"
    fi
  fi
else
  echo "skip read-only file: permissions cannot be made to hold here"
fi
chmod 644 "$file"
rm -f "$file"

# A TMPDIR the game's folder cannot be made in: the folder is the game's own
# in this user's folder of /tmp instead (an empty path would send a script's
# relative writes to where the player was started), said once with TMPDIR
# and why.
#   tmpdir_case <name> <TMPDIR> <cause> [command prefix...]
tmpdir_case() {
  local name=$1 named=$2 cause=$3 folder lines
  shift 3
  play "temporary cache, TMPDIR $name" TMPDIR="$named" "$@" || return
  folder=$(sed -n "s/^Storage: temporaryCachePath '\(.*\)'$/\1/p" "$log")
  lines=$(grep -c "^The temporary cache folder cannot be made in TMPDIR '$named' ($cause): temporaryCachePath is '$folder' instead$" "$log")
  case "$folder" in
    "$own"/?*)
      if [ "$lines" -ne 1 ] || [ ! -d "$folder" ]; then
        fail "temporary cache, TMPDIR $name: $lines lines naming TMPDIR (one expected), folder '$folder'" "$log"
      else
        echo "ok   temporary cache, TMPDIR $name: $folder, said once"
      fi ;;
    *) fail "temporary cache, TMPDIR $name: '$folder' is not a folder of the game's in $own" "$log" ;;
  esac
  case "$before" in
    *"$(basename "$folder")"*) ;;
    *) [ -z "$folder" ] || rmdir "$folder" 2>/dev/null ;;
  esac
}
touch "$work/tmpdir-file"
tmpdir_case "a file" "$work/tmpdir-file" "Not a directory"
mkdir -p "$work/tmpdir-read-only"
chmod 555 "$work/tmpdir-read-only"
if "${without_overrides[@]}" true 2>/dev/null; then
  tmpdir_case "read-only" "$work/tmpdir-read-only" "Permission denied" "${without_overrides[@]}"
else
  echo "skip temporary cache, TMPDIR read-only: permissions cannot be made to hold here"
fi
chmod 755 "$work/tmpdir-read-only"

# A relative XDG_CONFIG_HOME is meant from where the player was started.
mkdir -p "$work/started-here"
if play "relative configuration folder" --chdir="$work/started-here" XDG_CONFIG_HOME=relative/cfg PREFS_SET=where=here; then
  relative="$work/started-here/relative/cfg/norvo/$domain/prefs.json"
  [ -f "$relative" ] && grep -q '"where":"here"' "$relative" && echo "ok   a relative XDG_CONFIG_HOME is taken from where the player started" ||
    fail "relative configuration folder: no file at '$relative'"
fi

# Ended from outside, a game quits as if it had asked to: OnApplicationQuit
# runs once and a preference set without a save is stored on the way out.
# The ways: a closed terminal (SIGHUP); coreutils' timeout, with its own
# signal and with -s INT and -s HUP, which sends the signal to the player and
# again to its process group at once; two SIGTERMs 30 ms apart, since two
# signals that close often merge into one while pending; and SIGINT and
# SIGTERM at once, which are never merged, so the player always takes two
# (as it does timeout's two when the first was taken before the second
# came). Each is one request.
# A second Ctrl-C half a second after the first, while OnApplicationQuit
# still runs, ends the player at once, as killed by it, with a line.
#   end_case <name> <how: hang-up | timeout-<signal> | terminate-twice | interrupt-and-terminate | interrupt-twice>
#            <exit code> <the unsaved key: stored | lost>
started_in=0
end_case() {
  local name=$1 how=$2 code=$3 key=$4 quits
  local environment=(PREFS_UNSAVED=unsaved=stored PREFS_SECONDS=60)
  rm -f "$file"
  log="$work/ended: $name.log"
  case $how in
    timeout-*)
      # Bounded: KILL 30 s after the signal, should the player not end.
      # SIGINT as a run in the foreground has it, also in a lane, which the
      # shell starts in the background with SIGINT ignored.
      env --default-signal=INT "${environment[@]}" timeout --preserve-status -k 30 -s "${how#timeout-}" "$after" \
        "$player" -batchmode -datafolder "$work/game" >"$log" 2>&1 </dev/null
      end_status=$?
      grep -q "^Storage: saving$" "$log" || { fail "ended: $name: the game had not started $after s in" "$log"; return 1; } ;;
    *)
      [ "$how" = interrupt-twice ] && environment+=(PREFS_QUIT_SECONDS=10)
      local begin
      begin=$(date +%s%N)
      env "${environment[@]}" "$player" -batchmode -datafolder "$work/game" >"$log" 2>&1 </dev/null &
      pid=$!
      wait_for_line "$log" "$pid" "^Storage: saving$" || { fail "ended: $name: the game never started" "$log"; kill -KILL "$pid" 2>/dev/null; return 1; }
      started_in=$((($(date +%s%N) - begin) / 1000000))
      case $how in
        hang-up) kill -HUP "$pid" ;;
        terminate-twice) kill -TERM "$pid"; sleep 0.03; kill -TERM "$pid" ;;
        interrupt-and-terminate) kill -INT "$pid"; kill -TERM "$pid" ;;
        interrupt-twice) kill -INT "$pid"; sleep 0.5; kill -INT "$pid" ;;
      esac
      wait_for_end "$pid" 30 || { fail "ended: $name: still running 30 s after the signal" "$log"; return 1; } ;;
  esac
  quits=$(grep -c "^Storage: OnApplicationQuit$" "$log")
  local kept=lost
  [ "$(stored unsaved)" = stored ] && kept=stored
  if [ "$end_status" -ne "$code" ] || [ "$quits" -ne 1 ] || [ "$kept" != "$key" ]; then
    fail "ended: $name: exit code $end_status (expected $code), OnApplicationQuit $quits times, the unsaved key $kept (expected $key)" "$log"
  elif [ "$code" -eq 0 ] && ! sanitizer_clean "$log"; then
    fail "ended: $name: sanitizer report" "$log"
  elif [ "$how" = interrupt-twice ] &&
    ! grep -q "^A second termination request came while the player was quitting; it ends now$" "$log"; then
    fail "ended: $name: no line saying why it ended at once" "$log"
  else
    echo "ok   ended: $name: exit code $end_status, OnApplicationQuit once, the unsaved key $key"
  fi
}
end_case "SIGHUP" hang-up 0 stored
# Three seconds, as a script would bound a run, or three times the start-up
# just measured on a slow machine: timeout's signal must come in the frames.
after=$((started_in * 3 / 1000 + 1))
[ "$after" -ge 3 ] || after=3
# The other ways go side by side, each in a lane and a home of its own,
# whose preferences file it reads.
end_case_apart() {
  file="$HOME/.config/norvo/$domain/prefs.json"
  end_case "$@"
}
in_home_lane ended-timeout end_case_apart "timeout --preserve-status $after" timeout-TERM 0 stored
in_home_lane ended-timeout-int end_case_apart "timeout --preserve-status -s INT $after" timeout-INT 0 stored
in_home_lane ended-timeout-hup end_case_apart "timeout --preserve-status -s HUP $after" timeout-HUP 0 stored
in_home_lane ended-twice end_case_apart "two SIGTERMs 30 ms apart" terminate-twice 0 stored
in_home_lane ended-at-once end_case_apart "SIGINT and SIGTERM at once" interrupt-and-terminate 0 stored
in_home_lane ended-ctrl-c end_case_apart "a second Ctrl-C 0.5 s after the first" interrupt-twice 130 lost
join_background

[ "$failures" -eq 0 ]
