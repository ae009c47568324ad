#!/usr/bin/env bash
# Runs the player on the bundled sample game. Until the player exists, the
# test host runs every suite in summary mode.
set -eu
tree=${1:-build}
if [ -x "$tree/bin/norvo-player" ]; then
  exec "$tree/bin/norvo-player" "${@:2}"
fi
exec "$tree/bin/norvo-native-tests" -runNativeTests -nativeTestsSummaryOnly
