#!/usr/bin/env bash
# Runs the native test host for one CTest entry in a fresh HOME, so no test
# touches the user's logs, preferences or data folders.
#   run-native-suite.sh [--window] [--list] <host> <options...>
# With NORVO_TEST_CPU_LOG set, appends "<CPU s><tab><command>" to that file,
# the command quoted as CTest's log gives it, so a run's entries can be
# ranked by CPU as well as by wall time (scripts/build-cost-report.py).
set -u
entry_command=$(printf '"%s" ' "$0" "$@")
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

# The leak checker's record of a thread's dynamic TLS blocks (taken by
# intercepting __tls_get_addr) held a bogus block of the main thread (begin
# 0x12c0) after a window's drawable changed under the GL driver, and the
# check stopped on it ("Tracer caught signal 11") instead of judging. Without
# the record those blocks are no roots: a leak can only show more, never less.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$here/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Read by the ThreadSanitizer tree only: the first race fails the entry.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:history_size=7:die_after_fork=0:suppressions=$here/tsan-suppressions.txt${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
if [ "$listing" -eq 1 ]; then
  # Listing only feeds discovery; leaks at exit are the suites' business.
  export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi

# record_cpu: the user and system time of everything this entry waited for.
record_cpu() {
  [ -n "${NORVO_TEST_CPU_LOG:-}" ] || return 0
  local children
  # Not in a command substitution: a subshell would report its own children.
  times >"$home/times"
  children=$(sed -n 2p "$home/times")
  awk -v t="$children" -v c="${entry_command% }" 'BEGIN {
    n = split(t, f, /[ ms]+/); printf "%.1f\t%s\n", f[1] * 60 + f[2] + f[3] * 60 + f[4], c
  }' >>"$NORVO_TEST_CPU_LOG"
}

status=0
if [ "$window" -eq 1 ] && [ -z "${DISPLAY:-}" ]; then
  # The window suites expect a 1440 x 900 desktop and the software GL renderer.
  # A random first server number: parallel runs racing for the same one
  # would reach another run's server.
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1440x900x24" "$@" || status=$?
else
  "$@" || status=$?
fi
record_cpu
exit $status
