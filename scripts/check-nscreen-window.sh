#!/usr/bin/env bash
# The sample game in a window, attached to a remote-screen host: the host asks
# for the sample's 640 x 480, and the image it reads back once the player has
# quit is opaque and shows the camera's clear colour in its corners.
#   check-nscreen-window.sh <norvo-nscreen-testhost> <norvo-player> <norvo-sample-builder> <sample folder>
#                           <managed folder> <Assembly-CSharp.dll> <framework folder> <scratch folder>
here=$(cd "$(dirname "$0")" && pwd)
host=$1
shift
. "$here/sample-check-common.sh" nscreen-window "$@"

# Clear of the native tests' numbers (the pid times 100 plus under 99).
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

build_sample "$work/game" -quit-after 2 || { fail "making the sample"; finish; }
rm "$work/game/data.norvo3d"
log="$work/game.log"
HOME="$work/home" timeout -s KILL 60 "$player" -force-glcore -datafolder "$work/game" -nscreenid "$client" \
  >"$log" 2>&1 </dev/null
status=$?
[ "$status" -eq 0 ] || { fail "player exit code $status" "$log"; finish; }

# The image: every texel opaque; the corners (rows bottom-up) the clear
# colour 0.1, 0.12, 0.16 of the camera.
read -r _ _ _ _ opacity < <(ask image 307200)
[ "$opacity" = opaque ] && echo "ok   image opaque" || fail "image is $opacity"
for place in "640 0" "640 479"; do
  read -r red green blue alpha _ < <(ask row $place)
  if [ "${red:-x}" != x ] && [ "$((red - 26))" -ge -2 ] && [ "$((red - 26))" -le 2 ] &&
     [ "$((green - 31))" -ge -2 ] && [ "$((green - 31))" -le 2 ] &&
     [ "$((blue - 41))" -ge -2 ] && [ "$((blue - 41))" -le 2 ] && [ "$alpha" = 255 ]; then
    echo "ok   row start $place is the clear colour"
  else
    fail "row start $place is $red $green $blue $alpha, not the clear colour" "$log"
  fi
done
finish
