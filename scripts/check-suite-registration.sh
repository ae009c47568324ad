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
