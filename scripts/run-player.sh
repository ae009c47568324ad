#!/usr/bin/env bash
# Runs the player on a sample game the build wrote: in a window when there
# is a display, on the device the game's build settings list, else in batch
# mode on the null device. Closing the window or Ctrl-C ends it; the
# playground and the jukebox also end by themselves.
#   run-player.sh [SpinningCube|Playground|Jukebox] [tree]
set -eu
sample=${1:-SpinningCube}
tree=${2:-build}
case "$sample" in
  SpinningCube | Playground | Jukebox) ;;
  *)
    echo "Unknown sample '$sample': the samples are SpinningCube, Playground and Jukebox." >&2
    exit 2
    ;;
esac
player="$tree/bin/norvo-player"
data="$tree/Samples/$sample/Data"
if [ ! -f "$data/globalgamemanagers" ]; then
  echo "The sample's data folder $data is missing; build the tree first (make run SAMPLE=$sample)." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$player" -datafolder "$data"
fi
echo "No display (DISPLAY is not set): running the sample in batch mode on the null device; Ctrl-C ends it."
exec "$player" -batchmode -datafolder "$data"
