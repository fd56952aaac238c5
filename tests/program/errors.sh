#!/usr/bin/env bash
# Bad options, bad script lines and bad scene files: a clear message naming the place, exit 2,
# and nothing crashes.
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {  # expect CODE PATTERN -- ARGS...
  local code=$1 pattern=$2; shift 3
  local out status
  out=$("$bin" --data-dir "$work/data" "$@" 2>&1); status=$?
  [ "$status" -eq "$code" ] || fail "exit $status (expected $code) for: $* -> $out"
  echo "$out" | grep -q -- "$pattern" || fail "no '$pattern' in output of: $* -> $out"
}

expect 2 "unknown option '--fly'" -- --headless --fly
expect 2 "option --seed needs a whole number" -- --headless --seed abc
expect 2 "option --scene needs a value" -- --headless --scene
expect 2 "option --quit-after needs a number" -- --headless --quit-after soon
expect 2 "cannot read the script" -- --headless --script "$work/none.script"
expect 2 "scene 'Nowhere' does not exist" -- --headless --scene Nowhere
expect 2 "no scene with build index 42" -- --headless --scene 42

bad() {  # bad LINE PATTERN
  printf 'frames 1\n%s\n' "$1" > "$work/bad.script"
  expect 2 "bad.script:2: $2" -- --headless --scene Sandbox --script "$work/bad.script"
}
bad "fly away" "unknown command 'fly'"
bad "wait soon" "usage: wait SECONDS"
bad "key down hyperspace" "unknown key 'hyperspace'"
bad 'expect-log "unterminated' "unterminated quote"
bad "call Timers Nothing.Ping" "unknown component type"
bad "call Timers RoutineProbe.Fly" "RoutineProbe has no operation 'Fly'"
bad "print Timers RoutineProbe.colour" "RoutineProbe has no field 'colour'"
bad "pref set int Scores many" "pref set int needs a 32-bit whole number"

# A value a field cannot take, and one the game works out (read, never set): exit 1 at that line.
printf 'frames 1\nset Timers RoutineProbe.seconds soon\n' > "$work/set.script"
expect 1 "set.script:2: set: Timers: RoutineProbe.seconds: expected a number" -- --headless --scene Sandbox --script "$work/set.script"
printf 'frames 1\nset Cars/FollowCar AIVehicle.laneOffset_ 3\n' > "$work/derived.script"
expect 1 "derived.script:2: set: Cars/FollowCar: AIVehicle.laneOffset_: is worked out by the game and cannot be set" \
  -- --headless --scene TrafficLab --script "$work/derived.script"

# A runtime failure of an expectation: exit 1 with FILE:LINE.
printf 'frames 1\nexpect Timers RoutineProbe.counter == 5\n' > "$work/fail.script"
expect 1 "fail.script:2: expected RoutineProbe.counter == 5, it is 0" -- --headless --scene Sandbox --script "$work/fail.script"

# Broken scene files: the file, the object path and the field are named.
mkdir -p "$work/content/scenes"
cp "$(dirname "$0")/../../content/build.json" "$work/content/"
broken() {  # broken JSON PATTERN
  echo "$1" > "$work/content/scenes/Broken.json"
  expect 2 "$2" -- --headless --content "$work/content" --scene Broken --check
}
broken '{"objects": [{"name": "A" "tag": 1}]}' "Broken.json:1:.*syntax error"
broken '{"objects": [{"name": "A", "components": [{"type": "Warp"}]}]}' "Broken.json: A: unknown component type 'Warp'"
broken '{"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "RoutineProbe", "seconds": "x"}]}]}]}' \
  "Broken.json: A/B: RoutineProbe.seconds: expected a number"
broken '{"objects": [{"name": "A", "components": [{"type": "RoutineProbe", "loadingPanel": "Gone/Panel"}]}]}' \
  "Broken.json: A: RoutineProbe.loadingPanel: no object at path 'Gone/Panel'"
broken '{"templates": {"T": {"name": "T", "children": [{"template": "T"}]}}, "objects": [{"template": "T"}]}' "contains itself"

# Loading a broken scene from a running game logs the error and keeps the running scene.
cp "$(dirname "$0")/../../content/scenes/Sandbox.json" "$work/content/scenes/"
printf 'scene Broken\nexpect-log "not loaded; the running scene stays"\nexpect Timers active\n' > "$work/live.script"
expect 0 "the running scene stays" -- --headless --content "$work/content" --scene Sandbox --script "$work/live.script"
# The game quitting (the showroom's Quit) before the script ends: exit 1 naming the first line
# not played; a quit during the script's last wait is its end.
printf 'frames 2\nclick Menu/Quit\nframes 1\nexpect Menu active\n' > "$work/quit.script"
expect 1 "the game quit before the script ended: $work/quit.script:4 and the lines after it were not played" \
  -- --headless --scene MainMenu --script "$work/quit.script"
printf 'frames 2\nclick Menu/Quit\nframes 3\n' > "$work/quit-last.script"
expect 0 "" -- --headless --scene MainMenu --script "$work/quit-last.script"
echo "errors: ok"
