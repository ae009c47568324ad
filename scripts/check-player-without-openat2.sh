#!/usr/bin/env bash
# Runs the player where the kernel serves openat2 and where a filter refuses
# the call with each answer a sandbox's profile or an older kernel gives
# (norvo-refused-call): a game starts and plays from a plain install and from
# one of links alike, and a first scene linked into what the process holds
# (standard input, a descriptor, its root or working folder) is refused
# every way, named by the link it goes through.
#   check-player-without-openat2.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                                   <Assembly-CSharp.dll> <framework folder> <scratch folder>
#                                   <norvo-refused-call>
. "$(dirname "$0")/sample-check-common.sh" player-without-openat2 "$@"
refused_call=$8

build_sample "$work/quits" -quit-after 0.1 || { echo "FAIL making the sample"; exit 1; }
rm "$work/quits/data.norvo3d"
# Another game's copy: what the held links lead to.
cp -r "$work/quits" "$work/store"

# A game installed as links to the store, file by file.
game_of_links() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$work/store" && find . -type d) | while read -r folder; do mkdir -p "$1/$folder"; done
  (cd "$work/store" && find . -type f) | while read -r file; do ln -s "$work/store/${file#./}" "$1/${file#./}"; done
}

# expect <name> <exit code> <input> <command...>, then the lines expected in
# order on stdin: the command ends with that code (bounded by CTest's time-out
# of the entry), no sanitizer report, and every line in order.
expect() {
  local name=$1 code=$2 input=$3 log="$work/$1.log"
  shift 3
  "$@" >"$log" 2>&1 <"$input"
  local status=$?
  [ "$status" -eq 77 ] && grep -q "^norvo-refused-call: openat2 cannot be refused here" "$log" &&
    { echo "skip $name: $(head -n1 "$log")"; return 0; }
  [ "$status" -eq "$code" ] || { fail "$name: exit code $status, expected $code" "$log"; return 1; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return 1; }
  local missing
  missing=$(missing_in_order "$log") || { fail "$name: missing (in order) '$missing'" "$log"; return 1; }
  echo "ok   $name"
}

fd_line="leads through /proc/self/fd to a file the process was handed (as /dev/stdin does), not to a file on the disk"
# held_links: "<name>|<link target>|<the line's words after the file>"
held_links=(
  "standard input|/dev/stdin|$fd_line"
  "descriptor 0|/proc/self/fd/0|$fd_line"
  "the descriptor folder|/dev/fd/0|$fd_line"
  "the root folder|/proc/self/root$work/store/level0|leads through /proc/self/root, the process's own view of its root folder, not to a file on the disk"
  "the working folder, nothing behind it|/proc/self/cwd/../no-such-level0|leads through /proc/self/cwd, the process's own working folder, not to a file on the disk"
)

# One way the call goes: "served" (the kernel's), else the errno a filter
# answers with.
check_way() {
  local way=$1 run=()
  [ "$way" = served ] || run=("$refused_call" "$way")
  expect "$way: a plain install plays" 0 /dev/null "${run[@]}" "$player" -batchmode -datafolder "$work/quits" <<LINES
Spinner started
LINES
  game_of_links "$work/links-$way"
  expect "$way: an install of links plays" 0 /dev/null "${run[@]}" "$player" -batchmode -datafolder "$work/links-$way" <<LINES
Spinner started
LINES
  local entry name target said game
  for entry in "${held_links[@]}"; do
    IFS='|' read -r name target said <<<"$entry"
    game="$work/held-$way"
    rm -rf "$game"
    cp -r "$work/quits" "$game"
    rm "$game/level0"
    ln -s "$target" "$game/level0"
    expect "$way: the first scene linked through $name" 1 "$work/store/level0" \
      "${run[@]}" "$player" -batchmode -datafolder "$game" <<LINES
The first scene's file '$game/level0' $said
Failed to load the first scene
LINES
  done
}

# The ways go side by side, each in a lane and a home of its own, their games
# named by the way.
for way in served ENOSYS EPERM EACCES EINVAL E2BIG; do
  in_home_lane "$way" check_way "$way"
done
join_background

[ "$failures" -eq 0 ] && echo "All cases passed" || echo "$failures case(s) failed"
[ "$failures" -eq 0 ]
