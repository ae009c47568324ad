#!/usr/bin/env bash
# Proves docs/ARCHITECTURE.md names every library CMake defines, and none
# that it does not, and that neither it nor any other page (docs/*.md and
# every README.md) names a backticked repository path or links a page that
# does not exist (scripts/check-doc-paths.py says what counts as a path). The
# document names a target by writing it alone in backticks (`norvo_core`);
# CMake writes the libraries of the tree, one a line, into
# <tree>/NorvoLibraries.txt (see _norvo_write_library_list).
#   check-architecture-map.sh <ARCHITECTURE.md> <NorvoLibraries.txt>
#   check-architecture-map.sh --planted <ARCHITECTURE.md> <NorvoLibraries.txt>
# A backticked norvo_ name that is not a library may still be a CMake
# function of the build (`norvo_add_library`) or a suite library
# (`<library>_tests`) of a library that exists. With --planted the check runs
# on a copy of the document with one library taken out, an unknown one and a
# path and a link that name nothing put in, and on a copy of a folder page
# with a missing file name put in; it passes only when it reports each.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

planted=0
if [ "${1:-}" = --planted ]; then
  planted=1
  shift
fi
if [ $# -ne 2 ]; then
  echo "usage: $0 [--planted] <ARCHITECTURE.md> <NorvoLibraries.txt>" >&2
  exit 2
fi
doc=$1 list=$2
for f in "$doc" "$list"; do
  if [ ! -s "$f" ]; then
    echo "check-architecture-map: $f is missing or empty" >&2
    exit 2
  fi
done

# The pages besides the map: every README.md and the other documents.
list_pages() {
  if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$root" ls-files --cached --others --exclude-standard -- '*README.md' 'docs/*.md'
  else
    (cd "$root" && find . -path './build*' -prune -o \( -name README.md -o -path './docs/*.md' \) -print | sed 's|^\./||')
  fi | sort -u | grep -vx 'docs/ARCHITECTURE.md'
}

if [ "$planted" -eq 1 ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/norvo-archmap.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  removed=$(grep -m1 -E '^norvo_[A-Za-z0-9_]+$' "$list")
  unknown=norvo_planted_no_such_library
  missing_path=Runtime/PlantedNoSuchFolder/PlantedUnit.h
  page=$(list_pages | head -n1)
  missing_name=PlantedNoSuchUnit.cpp
  # Every mention of the removed library goes; the unknown one and the
  # missing path join. The folder page gets a file name found nowhere.
  sed "s/\`$removed\`/$removed/g" "$doc" >"$work/ARCHITECTURE.md"
  missing_link=PLANTED-NO-SUCH-PAGE.md
  printf '\nPlanted: `%s`, `%s`, [a page](%s).\n' "$unknown" "$missing_path" "$missing_link" >>"$work/ARCHITECTURE.md"
  cp "$root/$page" "$work/page.md"
  printf '\nPlanted: `%s`.\n' "$missing_name" >>"$work/page.md"
  output=$(NORVO_DOC_PAGES="$work/page.md=$page" "$0" "$work/ARCHITECTURE.md" "$list" 2>&1)
  status=$?
  printf '%s\n' "$output" | sed 's/^/  planted case: /'
  ok=1
  if [ "$status" -ne 1 ]; then
    echo "the check on the planted copy exited with $status, not 1"
    ok=0
  fi
  for expected in "missing: $removed" "extra: $unknown" "docs/ARCHITECTURE.md: no such path: $missing_path" \
                  "docs/ARCHITECTURE.md: no such link: $missing_link" "$page: no such path: $missing_name"; do
    if ! grep -qxF "$expected" <<<"$output"; then
      echo "the check did not report: $expected"
      ok=0
    fi
  done
  [ "$ok" -eq 1 ] && echo "the check catches a library taken out ($removed), an unknown one put in, a missing path" \
                          "and link in the map and a missing file name in a folder page ($page)"
  [ "$ok" -eq 1 ]
  exit $?
fi

declare -A library named function
while read -r name; do
  [ -n "$name" ] && library[$name]=1
done <"$list"
while read -r name; do
  named[$name]=1
done < <(grep -oE '`norvo_[A-Za-z0-9_]+`' "$doc" | tr -d '`' | sort -u)
# The build's own CMake functions, wherever they are defined.
while read -r name; do
  function[$name]=1
done < <(grep -rhoiE --include=CMakeLists.txt --include='*.cmake' '^\s*(function|macro)\(\s*norvo_[A-Za-z0-9_]+' \
           "$root/cmake" "$root/CMakeLists.txt" "$root/Platform" "$root/Runtime" "$root/PlatformDependent" \
           "$root/External" "$root/Fuzz" "$root/Benchmarks" "$root/Samples" 2>/dev/null |
         grep -oE 'norvo_[A-Za-z0-9_]+' | sort -u)

failed=0
for name in $(printf '%s\n' "${!library[@]}" | sort); do
  if [ -z "${named[$name]:-}" ]; then
    echo "missing: $name"
    failed=1
  fi
done
for name in $(printf '%s\n' "${!named[@]}" | sort); do
  [ -n "${library[$name]:-}" ] && continue
  [ -n "${function[$name]:-}" ] && continue
  if [[ "$name" == *_tests ]] && [ -n "${library[${name%_tests}]:-}" ]; then
    continue
  fi
  echo "extra: $name"
  failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "$doc does not match the libraries of $list: write each library that is missing into the table of" \
       "subsystems, in backticks, and take out (or correct) each extra name"
fi

# NORVO_DOC_PAGES (tests only) replaces the page list with <copy>=<page> pairs.
if [ -n "${NORVO_DOC_PAGES:-}" ]; then
  read -r -a pages <<<"$NORVO_DOC_PAGES"
else
  mapfile -t page_names < <(list_pages)
  pages=()
  for name in "${page_names[@]}"; do
    pages+=("$root/$name=$name")
  done
fi
if ! "$here/check-doc-paths.py" "$root" "$doc=docs/ARCHITECTURE.md" "${pages[@]}"; then
  echo "a page names a backticked path or links a page that is not in the tree: correct it, or describe the file by its role"
  failed=1
fi
[ "$failed" -ne 0 ] && exit 1
echo "$doc names all ${#library[@]} libraries and no other; its paths and those of ${#pages[@]} other pages exist"
