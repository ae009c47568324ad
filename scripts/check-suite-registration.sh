#!/usr/bin/env bash
# Proves no test is left out of the build: every *Tests.cpp under the source
# root is compiled by a target of the tree, and every SUITE declared in a test
# unit of the build appears in the test host's listing (main or performance
# list).
#   check-suite-registration.sh <test-host> <NativeTestUnits.txt> <source-root> <NorvoTestFiles.txt>
#   check-suite-registration.sh --planted
# With --planted the file scan runs on a small tree of its own holding one
# built test file, one that no target compiles and a build tree's file, and
# passes only when it reports the unbuilt one alone.
set -u
here=$(cd "$(dirname "$0")" && pwd)

# Prints each *Tests.cpp under <root> that <known list> lacks; build trees
# (folders holding a CMakeCache.txt) and .git are skipped.
unbuilt_test_files() {
  local root=$1 known=$2 file
  declare -A built
  while read -r file; do [ -n "$file" ] && built[$file]=1; done <"$known"
  while read -r file; do
    [ -z "${built[$file]:-}" ] && echo "test file $file is compiled by no target of the build"
  done < <(find "$root" \( -name .git -o -type d -exec test -e '{}/CMakeCache.txt' \; \) -prune -o \
                 -name '*Tests.cpp' -type f -print | sort)
}

if [ "${1:-}" = --planted ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/norvo-suites.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/src/Runtime/Built" "$work/src/Runtime/Planted" "$work/src/build-any"
  touch "$work/src/Runtime/Built/BuiltTests.cpp" "$work/src/Runtime/Planted/PlantedTests.cpp" \
        "$work/src/build-any/CMakeCache.txt" "$work/src/build-any/GeneratedTests.cpp"
  echo "$work/src/Runtime/Built/BuiltTests.cpp" >"$work/known.txt"
  output=$(unbuilt_test_files "$work/src" "$work/known.txt")
  printf '%s\n' "$output" | sed 's/^/  planted case: /'
  if [ "$output" != "test file $work/src/Runtime/Planted/PlantedTests.cpp is compiled by no target of the build" ]; then
    echo "the scan did not report the planted file alone"
    exit 1
  fi
  echo "the scan catches a test file no target compiles, and skips built ones and build trees"
  exit 0
fi

if [ $# -ne 4 ]; then
  echo "usage: $0 <test-host> <NativeTestUnits.txt> <source-root> <NorvoTestFiles.txt> | --planted" >&2
  exit 2
fi
host=$1 units=$2 root=$3 known=$4
missing=0
unbuilt=$(unbuilt_test_files "$root" "$known")
if [ -n "$unbuilt" ]; then
  printf '%s\n' "$unbuilt"
  echo "list each of these in its folder's norvo_add_tests (or another target's sources)"
  missing=1
fi

listing=$("$here/run-native-suite.sh" --list "$host" -listNativeTests;
          "$here/run-native-suite.sh" --list "$host" -listNativeTests -nativeTestsCategory performance)
# One pass over the listing: a grep per suite made this the slowest test.
declare -A registered
while read -r name; do registered[$name]=1; done < <(grep -oP '\[\K\w+(?=\] )' <<<"$listing" | sort -u)
while IFS='|' read -r file _labels _timeout; do
  [ -f "$file" ] || continue
  # A suite shared by several units is declared once in a header; each unit
  # then adds its tests inside the suite's namespace.
  for suite in $( (grep -oP '^\s*(UNITTEST_)?SUITE\(\s*\K\w+' "$file"; grep -oP '^\s*namespace Suite\K\w+' "$file") | sort -u); do
    case "$suite" in DISABLED_*) continue ;; esac
    if [ -z "${registered[$suite]:-}" ]; then
      echo "suite $suite of $file is not registered in $host"
      missing=1
    fi
  done
done <"$units"
exit $missing
