#!/usr/bin/env bash
# Runs the player on the bundled sample game. The player cannot load a game's
# settings yet, so until it can, the test host runs every suite in summary
# mode instead.
set -eu
tree=${1:-build}
exec "$tree/bin/norvo-native-tests" -runNativeTests -nativeTestsSummaryOnly
