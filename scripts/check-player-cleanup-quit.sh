#!/usr/bin/env bash
# A quit after a level's clean-up, as a town game that reloads its buildings
# makes it (Samples/SpinningCube/Checks/CleanupSpinner.cs): 400 buildings
# built and destroyed three times, each time ending with
# Resources.UnloadUnusedAssets and a collection, then a preference set
# without a save and the game's own quit. In batch mode, with the script
# runtime's young generation at its default size and at 64 MB: the player
# ends with exit code 0, no runtime assertion and no sanitizer report, and a
# second session reads the preference back.
#   check-player-cleanup-quit.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                                <Assembly-CSharp.dll of the check> <framework folder> <scratch folder>
. "$(dirname "$0")/sample-check-common.sh" player-cleanup-quit "$@"

build_sample "$work/game" || { echo "FAIL making the sample"; exit 1; }
export HOME="$work/home"
unset XDG_CONFIG_HOME

# play <name> <environment...>: one session, bounded at 120 s; sets log and
# end_status.
play() {
  log="$work/$1.log"
  shift
  env "$@" timeout -s KILL 120 "$player" -batchmode -datafolder "$work/game" >"$log" 2>&1 </dev/null
  end_status=$?
}

# clean_end <name>: the session ended as a game's quit must.
clean_end() {
  local assertion
  assertion=$(grep -m1 -E "^\* Assertion at |Assertion .* not met|^Got a SIG" "$log")
  if [ "$end_status" -ne 0 ] || [ -n "$assertion" ]; then
    fail "$1: exit code $end_status${assertion:+, '$assertion'}" "$log"
    return 1
  fi
  sanitizer_clean "$log" || { fail "$1: sanitizer report" "$log"; return 1; }
  threads_ended "$log" || { fail "$1: threads left running at the exit" "$log"; return 1; }
  no_script_exception "$log" >/dev/null || { fail "$1: a script exception" "$log"; return 1; }
}

for nursery in default 64m; do
  gc=()
  [ "$nursery" = default ] || gc=(MONO_GC_PARAMS="nursery-size=$nursery")
  value="after-cleanup-$nursery"
  name="young generation $nursery"
  play "$name: cleaning up" "${gc[@]}" CLEANUP_KEY=town CLEANUP_VALUE="$value"
  cycles=$(grep -c "^Cleanup: cycle [0-9]* of 3 done$" "$log")
  if ! clean_end "$name: quit after the clean-up"; then
    :
  elif [ "$cycles" -ne 3 ] || ! grep -q "^Cleanup: set, quitting$" "$log"; then
    fail "$name: $cycles of 3 clean-up cycles ended, or the game never came to its quit" "$log"
  else
    echo "ok   $name: three clean-ups of 400 buildings, then the quit with exit code 0"
  fi
  play "$name: next session" "${gc[@]}" CLEANUP_KEY=town CLEANUP_READ_ONLY=1
  if clean_end "$name: next session"; then
    if grep -q "^Cleanup: read '$value'$" "$log"; then
      echo "ok   $name: the next session reads the preference set before the quit"
    else
      fail "$name: the next session read $(sed -n "s/^Cleanup: read //p" "$log"), not '$value'" "$log"
    fi
  fi
done

[ "$failures" -eq 0 ]
