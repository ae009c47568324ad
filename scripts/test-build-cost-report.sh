#!/usr/bin/env bash
# The lists scripts/build-cost-report.py prints, on planted logs: entries by
# wall time with the CPU their wrapper recorded ("-" without one), the top N
# only, never a time line of an entry's own output; units by compile time, a unit's later record replacing its earlier
# one, with the files of a compile batch whose source is still there.
#   test-build-cost-report.sh <source root>
set -u
report="$1/scripts/build-cost-report.py"
planted=$(mktemp -d "${TMPDIR:-/tmp}/norvo-cost-report.XXXXXX")
trap 'rm -rf "$planted"' EXIT
failed=0

# entry <n> <name> <command> <wall s>: one entry's block as CTest logs it.
entry() {
  printf '%s/3 Testing: %s\n%s/3 Test: %s\nCommand: %s\nDirectory: /b\n' "$1" "$2" "$1" "$2" "$3"
  printf 'Output:\n----\nTest time =   9.99 sec\n<end of output>\n'
  printf 'Test time = %7.2f sec\n----------\nTest Passed.\n\n' "$4"
}
{
  echo "Start testing: Dec 31 18:44 UTC"
  entry 1 Quick '"/s/run-native-suite.sh" "quick"' 0.5
  entry 2 Soak '"/s/run-native-suite.sh" "--window" "soak"' 169.25
  entry 3 Layering '"/usr/bin/python3" "layering.py"' 12
} >"$planted/LastTest.log"
printf '301.4\t"/s/run-native-suite.sh" "--window" "soak"\n0.3\t"/s/run-native-suite.sh" "quick"\n' >"$planted/cpu.log"

mkdir -p "$planted/build/lib/Unity"
printf '#include "/src/lib/ATests.cpp"\n#include "/src/lib/BTests.cpp"\n' >"$planted/build/lib/Unity/unity_batch1000_cxx.cxx"
printf '# ninja log v5\n0\t14200\t1\tlib/Unity/unity_batch1000_cxx.cxx.o\th1\n' >"$planted/ninja_log"
printf '10\t900\t1\tlib/Small.cpp.o\th2\n0\t100\t1\tlib/libx.so\th3\n0\t3000\t1\tlib/Small.cpp.o\th2\n' >>"$planted/ninja_log"

# what | expected output
check() {
  local what=$1 expected=$2 got
  shift 2
  got=$("$report" "$@" 2>&1)
  if [ "$got" != "$expected" ]; then
    printf 'for %s: got\n%s\nexpected\n%s\n' "$what" "$got" "$expected"
    failed=1
  fi
}
check "the slowest entries" "slowest test entries (wall s, CPU s):
     169.2    301.4  Soak
      12.0        -  Layering
       0.5      0.3  Quick" tests "$planted/LastTest.log" "$planted/cpu.log"
check "the top two without a CPU log" "slowest test entries (wall s, CPU s):
     169.2        -  Soak
      12.0        -  Layering" tests "$planted/LastTest.log" --top 2
check "the costliest units" "costliest compile units (s):
      14.2  lib/Unity/unity_batch1000_cxx.cxx.o
            ATests.cpp BTests.cpp
       3.0  lib/Small.cpp.o" units "$planted/ninja_log" "$planted/build"
exit $failed
