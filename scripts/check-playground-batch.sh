#!/usr/bin/env bash
# Runs the player in batch mode on the playground sample, from loose files
# and from the data archive alone: the scripts' lines must come in the
# scene's order (the boxes' first contacts, the ball's landing, the
# animator's state change and its blend tree's mix, the agent's arrival,
# the burst's particle count, the landing sound's playing state, the canvas
# counter's text; beside them the 2-D disc's contact and bounce, the
# terrain's tree under its wind zone, found its shaders, and the legacy
# clip's end pose), each within its tolerance, and the run must quit by
# itself with exit code 0, logging no error or warning beyond the samples'
# allowed list; built to draw nothing, it steps through the same lines.
#   check-playground-batch.sh <norvo-player> <norvo-sample-builder> <sample folder> <managed folder>
#                             <Assembly-CSharp.dll> <framework folder> <scratch folder> <shader folder>
. "$(dirname "$0")/sample-check-common.sh" playground-batch "$@"
shaders=$8

build_sample "$work/sample" -sample Playground -shaders "$shaders" || { echo "FAIL making the playground"; exit 1; }

# check_lines <log>: the scripts' lines, in order, within their tolerances.
check_lines() {
  python3 - "$1" <<'PY'
import re, sys
lines = [line.rstrip('\n') for line in open(sys.argv[1], errors='replace')]
# Each step: a pattern and, for numbers it captures, a check.
number = r'(-?[0-9]+\.[0-9]+)'
def near(value, expected, tolerance):
    return abs(float(value) - expected) <= tolerance
steps = [
    (r'Box 1 first contact with Floor', None),
    (r'Box 2 first contact with Box 1', None),
    (r'Box 3 first contact with Box 2', None),
    # The ball falls straight down from (1.5, 6, -1.5); a contact is reported
    # after the step that made it, when the ball of radius 0.5 has sunk in
    # by up to one fixed step's travel (about 0.2 at 10 m/s).
    (r'Ball landed on Floor at \(%s, %s, %s\)' % (number, number, number),
     lambda m: near(m.group(1), 1.5, 0.05) and near(m.group(2), 0.4, 0.15) and near(m.group(3), -1.5, 0.05)),
    (r'Animator state changed from Idle to Moving', None),
    # The moving state's blend tree puts the walk at 0 and the run at 1; the
    # director's speed of 0.25 is a quarter of the way, so a quarter of the
    # run.
    (r'Blend tree at Speed 0\.25 plays Walk %s, Run %s' % (number, number),
     lambda m: near(m.group(1), 0.75, 0.01) and near(m.group(2), 0.25, 0.01)),
    # The agent on the ground (height 0) stops once its remaining path is
    # within its stopping distance; its last step may carry it up to 0.1
    # further either way. A path of more than its two ends bends round the
    # obstacle.
    (r'Agent arrived at \(%s, %s, %s\), %s from its target \(stopping distance %s\) along a path of ([0-9]+) corners'
     % (number, number, number, number, number),
     lambda m: near(m.group(2), 0.0, 0.1) and float(m.group(4)) <= float(m.group(5)) + 0.1 and int(m.group(6)) >= 3),
    (r'Particles after the burst: ([0-9]+)', lambda m: int(m.group(1)) > 0),
    (r'Landing sound playing: true', None),
    # Three steps done; the eleven visible glyphs of the text are four
    # vertices each.
    (r'Canvas counter reads "Steps done: 3" in ([0-9]+) glyph vertices', lambda m: int(m.group(1)) >= 44),
    (r'Playground finished', None),
]
# The 2-D disc runs beside the steps above, in an order of its own. It
# falls from 4.5 onto an edge at 1.5 (its centre 2.0 at the contact, after
# 2.5 m) and comes back with 0.6 of its speed, so up to 2.0 + 0.36 * 2.5.
bounce = [
    (r'Disc first contact with Edge', None),
    (r'Disc bounced back up to height %s' % number, lambda m: near(m.group(1), 2.9, 0.15)),
]
# The terrain patch reports once it starts: its one tree stands on the
# mound's top, 1.5 high, under the wind zone of strength 0.8.
terrain = [
    (r'Terrain Mound holds 1 tree \(Tree Prefab\) on ground at height %s, under a directional wind zone of strength %s'
     % (number, number),
     lambda m: near(m.group(1), 1.5, 0.01) and near(m.group(2), 0.8, 0.001)),
]
# The legacy clip raises the weight from its stored 0.5 to 2.5 in one
# second and holds it there.
legacy = [
    (r'Legacy clip Lift playing holds Weight at height %s' % number, lambda m: near(m.group(1), 2.5, 0.01)),
]
for sequence in (steps, bounce, terrain, legacy):
    at = 0
    for pattern, check in sequence:
        while at < len(lines) and not re.fullmatch(pattern, lines[at]):
            at += 1
        if at == len(lines):
            sys.exit('no line matching "%s" after the ones before it' % pattern)
        match = re.fullmatch(pattern, lines[at])
        if check is not None and not check(match):
            sys.exit('out of tolerance: "%s"' % lines[at])
        at += 1
for line in lines:
    if line.startswith('Playground gave up'):
        sys.exit(line)
    # The terrain draws with the sample's own shaders, found by name.
    if line.startswith('Unable to find shaders used for the terrain engine'):
        sys.exit(line)
PY
}

# start_run <name>: the run in the background, for check_run to wait for.
start_run() {
  timeout -s KILL 60 "$player" -batchmode -datafolder "$work/$1" >"$work/$1.log" 2>&1 </dev/null &
}

# check_run <name> [<pid of its start_run run>]
check_run() {
  local name=$1
  log="$work/$name.log"
  if [ -n "${2:-}" ]; then
    wait "$2"
  else
    timeout -s KILL 60 "$player" -batchmode -datafolder "$work/$name" >"$log" 2>&1 </dev/null
  fi
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: exit code $status" "$log"; return; }
  sanitizer_clean "$log" || { fail "$name: sanitizer report" "$log"; return; }
  local thrown
  thrown=$(no_script_exception "$log") || { fail "$name: a script threw: $thrown" "$log"; return; }
  local logged
  logged=$(log_clean "$log") || { fail "$name: logged $logged" "$log"; return; }
  local problem
  problem=$(check_lines "$log" 2>&1) || { fail "$name: $problem" "$log"; return; }
  echo "ok   $name"
}

cp -r "$work/sample" "$work/loose"
rm "$work/loose/data.norvo3d"
cp -r "$work/sample" "$work/archived"
(cd "$work/archived" && rm $loose_files $playground_annex_files)
# Built to draw nothing (the benchmark's stepped-only run), the scene still
# steps through all its lines.
build_sample "$work/stepped" -sample Playground -shaders "$shaders" -draw nothing || fail "making the stepped-only playground"
# The runs play the scene in real time, until its sound has played out,
# waiting most of it: side by side.
runs=()
for name in loose archived stepped; do
  [ -d "$work/$name" ] || continue
  start_run "$name"
  runs+=("$name=$!")
done
for run in "${runs[@]}"; do
  check_run "${run%%=*}" "${run#*=}"
done
# A drawing choice the builder does not know is refused, writing nothing.
build_sample "$work/unknown-draw" -sample Playground -shaders "$shaders" -draw sometimes >"$work/unknown-draw.log" 2>&1
status=$?
if [ "$status" -ne 2 ] || [ -e "$work/unknown-draw" ]; then
  fail "an unknown -draw value: exit code $status" "$work/unknown-draw.log"
else
  echo "ok   unknown -draw refused"
fi

[ "$failures" -eq 0 ]
