#!/usr/bin/env bash
# Runs the player in batch mode on the jukebox sample with SDL2's disk audio
# driver, which writes each buffer to a file as it would play it: the run
# must quit by itself with exit code 0 once both clips have played, logging
# no error or warning beyond the samples' allowed list, and the file must
# hold the song and the tone exactly as libopenmpt and libmpg123 play the
# bank's entries (check-jukebox-sound.py).
#   check-jukebox-sound.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                          <Assembly-CSharp.dll> <framework folder> <scratch folder> <shader folder>
#                          <norvo-audiokit-reference>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" jukebox-sound "$@"
shaders=$8
reference=$9

build_sample "$work/sample" -sample Jukebox -shaders "$shaders" || { echo "FAIL making the jukebox"; exit 1; }
log="$work/jukebox.log"
raw="$work/jukebox.raw"
HOME="$work/home" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" env -u NORVO_AUDIOKIT_WAV_FILE \
  timeout -s KILL 60 "$player" -batchmode -datafolder "$work/sample" >"$log" 2>&1 </dev/null
status=$?
[ "$status" -eq 0 ] || { fail "exit code $status" "$log"; exit 1; }
sanitizer_clean "$log" || { fail "sanitizer report" "$log"; exit 1; }
thrown=$(no_script_exception "$log") || { fail "a script threw: $thrown" "$log"; exit 1; }
logged=$(log_clean "$log") || { fail "logged $logged" "$log"; exit 1; }
grep -q "^Jukebox finished$" "$log" || { fail "the jukebox did not finish" "$log"; exit 1; }
heard=$(python3 "$here/check-jukebox-sound.py" "$raw" "$log" "$work/sample/sharedassets0.resource" "$reference" "$work" 2>&1) &&
  echo "ok   sound: $heard" || fail "$heard" "$log"

# The data archive holds the bank too: a loose bank of other bytes beside it
# (here silence of the same size) is never read, so the same sound plays.
cp -r "$work/sample" "$work/beside"
head -c "$(stat -c %s "$work/sample/sharedassets0.resource")" /dev/zero >"$work/beside/sharedassets0.resource"
log="$work/beside.log"
raw="$work/beside.raw"
HOME="$work/home" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" env -u NORVO_AUDIOKIT_WAV_FILE \
  timeout -s KILL 60 "$player" -batchmode -datafolder "$work/beside" >"$log" 2>&1 </dev/null
status=$?
if [ "$status" -ne 0 ]; then
  fail "a silent loose bank beside the archive: exit code $status" "$log"
elif ! logged=$(log_clean "$log"); then
  fail "a silent loose bank beside the archive: logged $logged" "$log"
else
  heard=$(python3 "$here/check-jukebox-sound.py" "$raw" "$log" "$work/sample/sharedassets0.resource" "$reference" \
    "$work" 2>&1) && echo "ok   the archive's bank, beside a silent loose one: $heard" ||
    fail "a silent loose bank beside the archive: $heard" "$log"
fi
[ "$failures" -eq 0 ]
