#!/usr/bin/env bash
# Fails when the lines the last commit changed in C++ sources do not follow
# .clang-format; the tree is never reformatted as a whole, so only changed
# lines are held to the style.
#   check-format-changes.sh [<checkout>]    the last commit of the checkout
#   check-format-changes.sh --planted       proves the check on a scratch repository
# Exit status 77 (CTest's skip) when there is nothing to compare: no git
# history (a tarball), a first commit, or a merge, whose lines were checked in
# the commits it brings. Bundled third-party code (External/) keeps its own
# style. To format what a check reports, run in the checkout:
#   git diff -U0 --no-color HEAD~1 -- '*.cpp' '*.h' ':!External' | clang-format-diff -p1 -i
set -u
here=$(cd "$(dirname "$0")" && pwd)

check() {
  local checkout=$1
  if ! git -C "$checkout" rev-parse --verify -q HEAD~1 >/dev/null 2>&1; then
    echo "skipped: $checkout has no commit before HEAD to compare with"
    return 77
  fi
  if git -C "$checkout" rev-parse --verify -q HEAD^2 >/dev/null 2>&1; then
    echo "skipped: HEAD is a merge; the commits it brings were checked one by one"
    return 77
  fi
  local changes
  changes=$(cd "$checkout" &&
            git diff -U0 --no-color HEAD~1 HEAD -- '*.cpp' '*.h' '*.hpp' '*.c' '*.cc' ':!External' |
            clang-format-diff -p1)
  if [ -n "$changes" ]; then
    printf '%s\n' "$changes"
    echo "the last commit's changed lines above do not follow .clang-format; format them with:"
    echo "  git diff -U0 --no-color HEAD~1 -- '*.cpp' '*.h' ':!External' | clang-format-diff -p1 -i"
    return 1
  fi
  echo "the last commit's changed lines follow .clang-format"
}

planted() {
  local work status ok=1
  work=$(mktemp -d "${TMPDIR:-/tmp}/norvo-format.XXXXXX")
  trap 'rm -rf "$work"' RETURN
  cp "$here/../.clang-format" "$work/"
  mkdir "$work/External"
  # A formatted first commit, then one change in the house style, one that
  # breaks it, and one that breaks it only in External/.
  commit() {
    git -C "$work" add -A && git -C "$work" -c user.name=check -c user.email=check@localhost commit -q -m "$1"
  }
  printf 'int Twice(int value)\n{\n    return value * 2;\n}\n' >"$work/Unit.cpp"
  git -C "$work" init -q && commit first
  check "$work" >/dev/null
  [ $? -eq 77 ] || { echo "a first commit was not skipped"; ok=0; }
  printf 'int Twice(int value)\n{\n    return value * 2;\n}\n\nint Thrice(int value)\n{\n    return value * 3;\n}\n' \
    >"$work/Unit.cpp"
  commit styled
  check "$work" >/dev/null
  [ $? -eq 0 ] || { echo "a change in the house style failed the check"; ok=0; }
  printf 'int Twice(int value)\n{\n    return value * 2;\n}\n\nint Thrice(int value) {\n  return value*3;\n}\n' \
    >"$work/Unit.cpp"
  commit unstyled
  check "$work" >/dev/null
  [ $? -eq 1 ] || { echo "a change against the house style passed the check"; ok=0; }
  printf 'int  Bundled( int v ) { return v; }\n' >"$work/External/Bundled.cpp"
  git -C "$work" checkout -q HEAD~1 -- Unit.cpp
  commit bundled
  check "$work" >/dev/null
  [ $? -eq 0 ] || { echo "a change in External/ was held to the house style"; ok=0; }
  check "$work/no-such-checkout" >/dev/null
  [ $? -eq 77 ] || { echo "a folder without history was not skipped"; ok=0; }
  [ "$ok" -eq 1 ] && echo "the check passes styled changes, fails unstyled ones and skips External/ and missing history"
  [ "$ok" -eq 1 ]
}

if [ "${1:-}" = --planted ]; then
  planted
  exit $?
fi
check "${1:-$here/..}"
exit $?
