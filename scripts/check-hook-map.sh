#!/usr/bin/env bash
# Proves the hook table of docs/ARCHITECTURE.md ("### Hook slots") names every
# hook slot of the tree and no other. A slot is an `extern HookSlot<...> g<Name>;`
# declaration in a header; the table names it in backticks.
#   check-hook-map.sh <ARCHITECTURE.md>
#   check-hook-map.sh --planted <ARCHITECTURE.md>
# With --planted the check runs on a copy with one slot taken out of the table
# and an unknown one put in, and passes only when it reports both.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

planted=0
if [ "${1:-}" = --planted ]; then
  planted=1
  shift
fi
if [ $# -ne 1 ] || [ ! -s "$1" ]; then
  echo "usage: $0 [--planted] <ARCHITECTURE.md>" >&2
  exit 2
fi
doc=$1

# The table: from its heading to the next heading.
table() { awk '/^### Hook slots/ { on = 1; next } on && /^#/ { exit } on' "$1"; }

declared() {
  grep -rhE --include='*.h' '^\s*extern HookSlot<.*> +g[A-Za-z0-9_]+;' \
    "$root/Runtime" "$root/PlatformDependent" "$root/Platform" 2>/dev/null |
    sed -E 's/.*> +(g[A-Za-z0-9_]+);.*/\1/' | sort -u
}

if [ "$planted" -eq 1 ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/norvo-hookmap.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  removed=$(declared | head -1)
  unknown=gPlantedNoSuchHook
  awk -v gone="| \`$removed\` |" -v extra="| \`$unknown\` | x | x |" '
    index($0, gone) == 1 { next }
    { print }
    /^### Hook slots/ { section = 1 }
    section && /^\|---/ && !done { print extra; done = 1 }' "$doc" >"$work/ARCHITECTURE.md"
  output=$("$0" "$work/ARCHITECTURE.md" 2>&1)
  status=$?
  printf '%s\n' "$output" | sed 's/^/  planted case: /'
  ok=1
  [ "$status" -eq 1 ] || { echo "the check on the planted copy exited with $status, not 1"; ok=0; }
  grep -qx "missing: $removed" <<<"$output" || { echo "the check did not report $removed as missing"; ok=0; }
  grep -qx "extra: $unknown" <<<"$output" || { echo "the check did not report $unknown as extra"; ok=0; }
  [ "$ok" -eq 1 ] && echo "the check catches a slot taken out ($removed) and an unknown one put in"
  [ "$ok" -eq 1 ]
  exit $?
fi

slots=$(declared)
if [ -z "$slots" ]; then
  echo "check-hook-map: no HookSlot declaration found under $root" >&2
  exit 2
fi
named=$(table "$doc" | grep -oE '^\| `g[A-Za-z0-9_]+`' | tr -d '|` ' | sort -u)
failed=0
for name in $(comm -23 <(printf '%s\n' $slots) <(printf '%s\n' $named)); do
  echo "missing: $name"
  failed=1
done
for name in $(comm -13 <(printf '%s\n' $slots) <(printf '%s\n' $named)); do
  echo "extra: $name"
  failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "the hook table of $doc does not match the slots of the tree: add a row for each missing slot" \
       "(slot, header, installer) and take out each extra one"
  exit 1
fi
echo "$doc names all $(printf '%s\n' $slots | wc -l) hook slots and no other"
