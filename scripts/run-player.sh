#!/usr/bin/env bash
# Runs the player on the sample game the build wrote: in a window when there
# is a display, else in batch mode on the null device. Closing the window or
# Ctrl-C ends it.
#   run-player.sh [tree]
set -eu
tree=${1:-build}
player="$tree/bin/norvo-player"
data="$tree/Samples/SpinningCube/Data"
if [ ! -f "$data/globalgamemanagers" ]; then
  echo "The sample's data folder $data is missing; build the tree first (make build)." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
  # The sample's shader is written for the OpenGL core profile.
  exec "$player" -force-glcore -datafolder "$data"
fi
echo "No display (DISPLAY is not set): running the sample in batch mode on the null device; Ctrl-C ends it."
exec "$player" -batchmode -datafolder "$data"
