#!/usr/bin/env bash
# Runs the native test host for one CTest entry in a fresh HOME, so no test
# touches the user's logs, preferences or data folders.
#   run-native-suite.sh [--window] [--list] <host> <options...>
set -u
window=0
listing=0
while [ $# -gt 0 ]; do
  case "$1" in
    --window) window=1; shift ;;
    --list) listing=1; shift ;;
    *) break ;;
  esac
done

here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d "${TMPDIR:-/tmp}/norvo-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Read by the ThreadSanitizer tree only: the first race fails the entry.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=7:die_after_fork=0:suppressions=$here/tsan-suppressions.txt${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
if [ "$listing" -eq 1 ]; then
  # Listing only feeds discovery; leaks at exit are the suites' business.
  export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi

if [ "$window" -eq 1 ] && [ -z "${DISPLAY:-}" ]; then
  # The window suites expect a 1440 x 900 desktop and the software GL renderer.
  # A random first server number: parallel runs racing for the same one
  # would reach another run's server.
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1440x900x24" "$@"
  exit $?
fi
"$@"
