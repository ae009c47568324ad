# Sourced by the sample checks: their arguments, a scratch folder removed on
# exit, the failure counter, a sample builder call, the sanitizer check and
# the check of the log's error and warning entries.
#   . sample-check-common.sh <name> <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                            <Assembly-CSharp.dll> <framework folder> <scratch folder>
set -u
player=$2
builder=$3
sources=$4
managed=$5
scripts=$6
framework=$7
mkdir -p "$8"
work=$(mktemp -d "$8/$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
loose_files="globalgamemanagers globalgamemanagers.assets level0 sharedassets0.assets"
# sanitizer_clean <log>: no sanitizer report in the player's log.
sanitizer_clean() { ! grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$1"; }
# no_script_exception <log>: no exception a script left uncaught (the player
# logs each as "<Type>Exception: <message>"); prints the first one.
no_script_exception() { ! grep -m1 -E "^[A-Za-z_][A-Za-z0-9_.]*Exception: " "$1"; }
# log_clean <log>: no error or warning entry in the player's log beyond the
# samples' allowed list; prints the entries that are not allowed.
log_kinds_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
log_clean() {
  python3 "$log_kinds_here/player-log-kinds.py" check "$1" "$log_kinds_here/.." "$log_kinds_here/sample-log-allowed.txt"
}
fail() { echo "FAIL $1"; [ -f "${2:-}" ] && cat "$2"; failures=$((failures + 1)); }

# build_sample <folder> <builder options...>
build_sample() {
  local folder=$1
  shift
  "$builder" "$folder" -sources "$sources" -managed "$managed" -scripts "$scripts" -framework "$framework" "$@"
}
