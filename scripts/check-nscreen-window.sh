#!/usr/bin/env bash
# The sample game in a window, attached to a remote-screen host: the host asks
# for the sample's 640 x 480, and the image it reads back once the player has
# quit is opaque and shows the camera's clear colour in its corners. The
# still cube is drawn directly, then through the client device with its
# render thread (-force-gfx-mt) and without (-force-gfx-st): the host's image
# each time, and the direct one through both clients.
#   check-nscreen-window.sh <norvo-nscreen-testhost> <norvo-player> <norvo-sample-builder> <sample folder>
#                           <managed folder> <Assembly-CSharp.dll> <framework folder> <scratch folder>
here=$(cd "$(dirname "$0")" && pwd)
probe="$here/png-probe.py"
host=$1
shift
. "$here/sample-check-common.sh" nscreen-window "$@"

# The host's number, clear of the native tests' (the pid times 100 plus under 99).
client=$((($$ % 100000) * 100 + 99))
coproc HOST { "$host" "$client"; }
ask() {
  echo "$*" >&"${HOST[1]}"
  local answer
  read -r -t 10 answer <&"${HOST[0]}" || answer="no answer"
  echo "$answer"
}
finish() {
  ask quit >/dev/null
  wait
  echo "$failures failure(s)"
  [ "$failures" -eq 0 ]
  exit $?
}

[ "$(ask create)" = ok ] || { fail "the host made no segment"; finish; }
ask set 0 640 >/dev/null
ask set 4 480 >/dev/null
# No mouse button pressed.
ask set 28 2 >/dev/null

build_sample "$work/game" -quit-after 1 -degrees-per-second 0 || { fail "making the sample"; finish; }
rm "$work/game/data.norvo3d"

# as_png <raw> <png>: the host's 640 x 480 image (RGBA, rows from the
# bottom) as a PNG the probe reads, rows from the top.
as_png() {
  python3 - "$1" "$2" <<'EOF'
import struct
import sys
import zlib
width, height = 640, 480
data = open(sys.argv[1], 'rb').read()
stride = width * 4
rows = [data[y * stride:(y + 1) * stride] for y in reversed(range(height))]
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
with open(sys.argv[2], 'wb') as out:
    out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
              chunk(b'IDAT', zlib.compress(b''.join(b'\0' + row for row in rows))) + chunk(b'IEND', b''))
EOF
}

# run_attached <name> [player options...]: the player attached to the host
# on a cleared image; true when it ended with exit code 0, and the image is
# opaque with the clear colour at its corners, kept in <name>.png; the cube
# must show in it.
run_attached() {
  local name=$1 log="$work/$1.log"
  shift
  [ "$(ask clear)" = ok ] || { fail "$name: the host cleared no image"; return 1; }
  HOME="$work/home" timeout -s KILL 60 "$player" -force-glcore "$@" -datafolder "$work/game" -nscreenid "$client" \
    >"$log" 2>&1 </dev/null
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: player exit code $status" "$log"; return 1; }
  # The image: every texel opaque; the corners (rows bottom-up) the clear
  # colour 0.1, 0.12, 0.16 of the camera.
  local opacity red green blue alpha place
  read -r _ _ _ _ opacity < <(ask image 307200)
  [ "$opacity" = opaque ] && echo "ok   $name: image opaque" || { fail "$name: image is $opacity ($(ask image 1))" "$log"; return 1; }
  for place in "640 0" "640 479"; do
    read -r red green blue alpha _ < <(ask row $place)
    if [ "${red:-x}" != x ] && [ "$((red - 26))" -ge -2 ] && [ "$((red - 26))" -le 2 ] &&
       [ "$((green - 31))" -ge -2 ] && [ "$((green - 31))" -le 2 ] &&
       [ "$((blue - 41))" -ge -2 ] && [ "$((blue - 41))" -le 2 ] && [ "$alpha" = 255 ]; then
      echo "ok   $name: row start $place is the clear colour"
    else
      fail "$name: row start $place is $red $green $blue $alpha, not the clear colour" "$log"
    fi
  done
  [ "$(ask dump 307200 "$work/$name.raw")" = ok ] && as_png "$work/$name.raw" "$work/$name.png" ||
    { fail "$name: the host wrote no image"; return 1; }
  local share
  read -r share _ < <(python3 "$probe" scene "$work/$name.png")
  at_least "$share" 0.01 && echo "ok   $name: the cube stands out from the clear colour" ||
    fail "$name: only $share of the image differs from the clear colour"
}

# Through each client the direct image (a mean channel difference of at most
# 1, each cell of the probe's grid within a level of it).
if run_attached direct; then
  for device in gfx-mt gfx-st; do
    run_attached "$device" "-force-$device" || continue
    difference=$(python3 "$probe" difference "$work/direct.png" "$work/$device.png")
    distance=$(python3 "$probe" grid-distance "$work/$device.png" "$(python3 "$probe" checksum "$work/direct.png")")
    at_least 1 "$difference" && at_least 1 "$distance" && echo "ok   -force-$device: the direct image" ||
      fail "-force-$device: the image differs from the direct one by $difference (grid $distance levels)"
  done
fi
finish
