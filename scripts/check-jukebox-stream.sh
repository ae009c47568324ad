#!/usr/bin/env bash
# Runs the player in batch mode on the jukebox built with a stream, with
# SDL2's disk audio driver: its script downloads an Ogg Vorbis tone (written
# by the sample builder) from a server on 127.0.0.1 that sends the first
# third of the file and holds the rest (held-download-server.py), plays it as
# a streamed clip, and must hear half a second of it while the download has
# not ended. Only then does the server send the rest; the run must then quit
# by itself with exit code 0, logging no error or warning beyond the samples'
# allowed list, and the file must hold the tone in what was heard
# (check-stream-sound.py).
#   check-jukebox-stream.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                           <Assembly-CSharp.dll> <framework folder> <scratch folder> <shader folder>
here=$(cd "$(dirname "$0")" && pwd)
. "$here/sample-check-common.sh" jukebox-stream "$@"
shaders=$8

mkdir -p "$work/serve"
python3 "$here/held-download-server.py" "$work/serve/radio.ogg" 0.33 "$work/port" "$work/release" 90 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
[ -s "$work/port" ] || { echo "FAIL the download server did not start"; exit 1; }
url="http://127.0.0.1:$(cat "$work/port")/radio.ogg"

build_sample "$work/sample" -sample Jukebox -shaders "$shaders" -stream-url "$url" -stream-file "$work/serve/radio.ogg" ||
  { echo "FAIL making the jukebox with a stream"; exit 1; }
log="$work/stream.log"
raw="$work/stream.raw"
HOME="$work/home" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" env -u NORVO_AUDIOKIT_WAV_FILE \
  "$player" -batchmode -datafolder "$work/sample" >"$log" 2>&1 </dev/null &
pid=$!
wait_for_line "$log" "$pid" "^Stream heard " || fail "half a second of the stream was not heard before its download ended"
touch "$work/release"
if wait_for_end "$pid" 60; then
  [ "$end_status" -eq 0 ] || fail "exit code $end_status" "$log"
else
  fail "the player did not end within 60 s of the release" "$log"
fi
sanitizer_clean "$log" || fail "sanitizer report" "$log"
thrown=$(no_script_exception "$log") || fail "a script threw: $thrown" "$log"
logged=$(log_clean "$log") || fail "logged $logged" "$log"
grep -q "^Stream download finished$" "$log" || fail "the stream's download did not finish" "$log"
grep -q "^Jukebox finished$" "$log" || fail "the jukebox did not finish" "$log"
heard=$(python3 "$here/check-stream-sound.py" "$raw" "$log" 2>&1) && echo "ok   stream: $heard" || fail "$heard" "$log"
[ "$failures" -eq 0 ]
