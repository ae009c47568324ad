#!/usr/bin/env bash
# Proves every SUITE declared in a test unit of the build appears in the test
# host's listing (main or performance list). That every test unit is built at
# all is scripts/check-units-listed.py's rule.
#   check-suite-registration.sh <test-host> <NativeTestUnits.txt>
set -u
here=$(cd "$(dirname "$0")" && pwd)

if [ $# -ne 2 ]; then
  echo "usage: $0 <test-host> <NativeTestUnits.txt>" >&2
  exit 2
fi
host=$1 units=$2
missing=0
listing=$("$here/run-native-suite.sh" --list "$host" -listNativeTests;
          "$here/run-native-suite.sh" --list "$host" -listNativeTests -nativeTestsCategory performance)
# One pass over the listing: a grep per suite made this the slowest test.
declare -A registered
while read -r name; do registered[$name]=1; done < <(grep -oP '\[\K\w+(?=\] )' <<<"$listing" | sort -u)
# One grep over every unit (a grep per unit made this entry slow too); its
# lines are "<file>:<suite>", kept in the units' order.
files=()
while IFS='|' read -r file _labels _timeout; do
  [ -f "$file" ] && files+=("$file")
done <"$units"
declare -A seen
while IFS= read -r line; do
  file=${line%:*} suite=${line##*:}
  case "$suite" in DISABLED_*) continue ;; esac
  [ -n "${seen[$line]:-}" ] && continue
  seen[$line]=1
  if [ -z "${registered[$suite]:-}" ]; then
    echo "suite $suite of $file is not registered in $host"
    missing=1
  fi
done < <(if [ ${#files[@]} -gt 0 ]; then
           # A suite shared by several units is declared once in a header; each
           # unit then adds its tests inside the suite's namespace.
           grep -HoP '^\s*(UNITTEST_)?SUITE\(\s*\K\w+|^\s*namespace Suite\K\w+' "${files[@]}"
         fi)
exit $missing
