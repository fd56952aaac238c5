#!/usr/bin/env bash
# Bad input from outside, as a table: command lines, script lines and scene files that once
# aborted, hung or passed. Each gives its exit status and a message naming the file and the
# place; none aborts (a signal), hangs (the time limit) or passes by mistake.
set -u
bin=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {  # expect CODE PATTERN -- ARGS...
  local code=$1 pattern=$2; shift 3
  local out status
  out=$(timeout 60 "$bin" --data-dir "$work/data" "$@" 2>&1); status=$?
  [ "$status" -ne 124 ] || fail "hung (60 s) for: $*"
  [ "$status" -lt 128 ] || fail "killed by signal $((status - 128)) for: $* -> $(echo "$out" | tail -c 400)"
  [ "$status" -eq "$code" ] || fail "exit $status (expected $code) for: $* -> $(echo "$out" | tail -c 400)"
  echo "$out" | grep -q -- "$pattern" || fail "no '$pattern' in output of: $* -> $(echo "$out" | tail -c 400)"
}

content=$work/content
mkdir -p "$content/scenes" "$content/templates"
cp "$here/../../content/build.json" "$here/../../content/scenes/Sandbox.json" "$content/"
mv "$content/Sandbox.json" "$content/scenes/"
scene() { printf '%s\n' "$2" > "$content/scenes/$1.json"; }

# ---- scene files: exit 2 at start, FILE:LINE:COLUMN or FILE: OBJECT ----
scene Huge '{"objects": [{"name": "A",
  "position": [1e400, 0, 0]}]}'
scene Tiny '{"objects": [{"name": "A", "layer": -1e999}]}'
scene FloatRange '{"objects": [{"name": "A", "children": [{"name": "B", "position": [0, -1e39, 0]}]}]}'
printf '{"templates": {"Crate": {"name": "Crate",\n "scale": [1, 1e400, 1]}}}\n' > "$content/templates/crates.json"
scene Includes '{"include": ["templates/crates.json"], "objects": [{"template": "Crate"}]}'
scene Deep "{\"objects\": $(printf '[%.0s' $(seq 300))$(printf ']%.0s' $(seq 300))}"
fan=""
for i in $(seq 0 39); do
  if [ "$i" -lt 39 ]; then
    fan+="\"T$i\": {\"name\": \"N\", \"children\": [{\"template\": \"T$((i + 1))\"}, {\"template\": \"T$((i + 1))\"}]}, "
  else
    fan+="\"T$i\": {\"name\": \"Leaf\"}"
  fi
done
scene FanOut "{\"templates\": {$fan}, \"objects\": [{\"template\": \"T0\"}]}"
long=$(printf 'x%.0s' $(seq 251))

while IFS='|' read -r name pattern; do
  expect 2 "$pattern" -- --headless --content "$content" --scene "$name"
  expect 2 "$pattern" -- --headless --content "$content" --scene "$name" --check
done <<TABLE
Huge|Huge.json:2:16: syntax error: number overflow parsing '1e400'
Tiny|Tiny.json:1:37: syntax error: number overflow parsing '-1e999'
FloatRange|FloatRange.json: A/B: position: number out of range
Includes|templates/crates.json:2:15: syntax error: number overflow parsing '1e400'
Deep|Deep.json:1:268: syntax error: nested deeper than 256 levels
FanOut|FanOut.json: N/N/.*: the scene expands to more than 200000 objects .*the limit was reached in template 'T
$long|a scene name of 251 characters is too long (at most 200)
TABLE

# The build list is read before any scene.
mkdir -p "$work/badlist/scenes"
printf '{"scenes": ["Sandbox"],\n "weight": 1e400}\n' > "$work/badlist/build.json"
expect 2 "build.json:2:12: syntax error: number overflow" -- --headless --content "$work/badlist" --check

# ---- command lines ----
mkdir -p "$work/scripts.d"
expect 2 "scripts.d: cannot read the script: it is a directory" -- --headless --scene Sandbox --script "$work/scripts.d"
expect 2 "cannot read the script" -- --headless --scene Sandbox --script "$work/none.script"
# A device that never ends, as a script and as a scene file.
expect 2 "/dev/zero: cannot read the script: larger than 64 MB" -- --headless --scene Sandbox --script /dev/zero
ln -s /dev/zero "$content/scenes/Endless.json"
expect 2 "Endless.json: larger than 64 MB, not a content file" -- --headless --content "$content" --scene Endless
# A picture asked for and not written is not a normal end (rendered offscreen).
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
expect 2 "screenshot: cannot write $work/none/last.png" -- --headless --scene Sandbox --quit-after 0.1 --screenshot "$work/none/last.png"
expect 2 "screenshot: cannot write $work/scripts.d" -- --headless --scene Sandbox --quit-after 0.1 --screenshot "$work/scripts.d"
unset SDL_VIDEODRIVER ALSOFT_DRIVERS

# ---- script lines: exit 2 at the check, FILE:LINE, before anything runs ----
# Each line is followed by a failing expectation: a line that slipped through would end the
# run with exit 1 (or, as a wrapped frame count once did, exit 0).
while IFS='|' read -r line pattern; do
  printf 'frames 1\n%s\nexpect Timers RoutineProbe.counter == 5\n' "$line" > "$work/bad.script"
  expect 2 "bad.script:2: $pattern" -- --headless --content "$content" --scene Sandbox --script "$work/bad.script"
done <<'TABLE'
frames 2147483648|usage: frames N
frames 4294967297|usage: frames N
frames -1|usage: frames N
frames ten|usage: frames N
frames 1e3|usage: frames N
wait 1e400|usage: wait SECONDS
wait nan|usage: wait SECONDS
wait -1|usage: wait SECONDS
wait 1e300|usage: wait SECONDS
axis Horizontal 1e39|usage: axis NAME VALUE
teleport Timers 0 1e39 0|usage: teleport PATH X Y Z
pref set float Volume inf|pref set float needs a number
TABLE
printf 'frames 1\nexpect-log "a\0b"\n' > "$work/nul.script"
expect 2 "nul.script:2: a NUL byte in the line (column 14)" -- --headless --content "$content" --scene Sandbox --script "$work/nul.script"

# ---- a running game: a scene line to a bad scene fails that line, the game goes on ----
for name in Huge Includes Deep FanOut "$long"; do
  printf 'frames 1\nscene %s\nexpect Timers active\nexpect Timers RoutineProbe.counter == 5\n' "$name" > "$work/live.script"
  expect 1 "live.script:4: expected RoutineProbe.counter == 5" -- --headless --content "$content" --scene Sandbox --script "$work/live.script"
  expect 1 "live.script:2: scene .* not loaded: " -- --headless --content "$content" --scene Sandbox --script "$work/live.script"
done
echo "badinput: ok"
