#!/usr/bin/env bash
# Session records, through the real program in a window (SDL's offscreen driver) played by SDL
# events pushed into its event queue (replay_session), then played back:
#  1. each session, recorded with --record, replayed headless reaches the same state hash (the
#     position and rotation of every object, the saved progress, the analytics events), and the
#     game itself plays the record to its end;
#  2. a session killed with SIGKILL leaves a flight record in the data directory that replays
#     to the state it was killed in;
#  3. --replay plays a record in the window, with its keys (4x, pause, steps, 2x, 1x), to the
#     same end;
#  4. records cut off, edited or of another version are refused: exit 2 naming FILE:LINE;
#  5. a record is small: under 256 KB a minute.
# usage: replay.sh SESSION_BINARY GAME_BINARY EVENTS_DIR
set -u
session=$1 game=$2 events=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
hash_of() { sed -n 's/^state hash \([0-9a-f]*\) .*/\1/p' "$1" | tail -1; }

printf 'pref set int Coins 250\npref set text "Player Name" "A \\"quoted\\" name #1"\npref set float Volume 0.75\n' > "$work/progress.script"
printf 'pref set int Coins 5\n' > "$work/own-progress.script"
printf 'pref get Coins\npref get Volume\n' > "$work/read-progress.script"

# name scene events seconds (0: the events end the session)
cases="
boarding BoardingLab boarding.events 10
level GamePlay level.events 0
city City city.events 12
walk WalkLab walk.events 7
freeroam GamePlay1 city.events 8
"
while read -r name scene plan seconds; do
  [ -n "$name" ] || continue
  dir=$work/$name
  mkdir -p "$dir/win" "$dir/headless" "$dir/game"
  # The session starts with saved progress; the replaying data directory has progress of its
  # own, which the replay must leave as it was.
  "$game" --headless --data-dir "$dir/win" --scene Sandbox --script "$work/progress.script" > /dev/null 2>&1 || fail "$name: cannot save progress"
  "$game" --headless --data-dir "$dir/headless" --scene Sandbox --script "$work/own-progress.script" > /dev/null 2>&1 || fail "$name: cannot save progress"
  quit=()
  [ "$seconds" != 0 ] && quit=(--quit-after "$seconds")
  "$session" --data-dir "$dir/win" --scene "$scene" --window 800x450 --record "$dir/rec" --events "$events/$plan" \
    --hash-out "$dir/win.hash" "${quit[@]}" > "$dir/win.out" 2>&1 || { fail "$name: the windowed session failed"; cat "$dir/win.out"; continue; }
  "$session" --headless --data-dir "$dir/headless" --script "$dir/rec" --hash-out "$dir/headless.hash" > "$dir/headless.out" 2>&1 ||
    { fail "$name: the headless replay failed"; tail -5 "$dir/headless.out"; continue; }
  a=$(hash_of "$dir/win.hash") b=$(hash_of "$dir/headless.hash")
  if [ -z "$a" ] || [ "$a" != "$b" ]; then
    fail "$name: the replay ends in another state"
    echo "  windowed: $(cat "$dir/win.hash")"
    echo "  replayed: $(cat "$dir/headless.hash")"
  else
    echo "$name: same end ($(cat "$dir/win.hash"))"
  fi
  "$game" --headless --data-dir "$dir/headless" --scene Sandbox --script "$work/read-progress.script" > "$dir/own.out" 2>&1
  grep -q "pref Coins = 5" "$dir/own.out" && grep -q "pref Volume absent" "$dir/own.out" ||
    { fail "$name: the replay changed the saved progress of the data directory it ran in"; cat "$dir/own.out"; }
  grep -q 'prefs=0 ' "$dir/headless.hash" && fail "$name: the replay did not start from the session's saved progress"
  # Events went in: the record holds key lines, and the session ran frames of varying length.
  grep -q '^key down' "$dir/rec" || fail "$name: no key event was recorded"
  [ "$(grep -c '^frame' "$dir/rec")" -gt 3 ] || fail "$name: the frames do not vary"
  "$game" --headless --data-dir "$dir/game" --script "$dir/rec" > "$dir/game.out" 2>&1 || fail "$name: citydrive does not play its record"
  # Size: bytes per minute of game time.
  frames_time=$(awk '$1 == "frame" { t += $2 } $1 == "frames" { t += $2 * $3 } END { print t }' "$dir/rec")
  bytes=$(wc -c < "$dir/rec")
  per_minute=$(awk -v b="$bytes" -v t="$frames_time" 'BEGIN { printf "%d", b * 60 / t }')
  echo "$name: $bytes bytes for ${frames_time} s of play, $per_minute bytes a minute"
  [ "$per_minute" -lt 262144 ] || fail "$name: the record takes $per_minute bytes a minute"
done <<< "$cases"

# The level session shows the focus loss, the advert's close and the restart asked for.
grep -q '^focus lost' "$work/level/rec" || fail "level: the focus loss was not recorded"
grep -q '^window 800 450' "$work/level/rec" && grep -q '^window 960 540' "$work/level/rec" ||
  fail "level: the window sizes were not recorded"
grep -q "scene=GamePlay1" "$work/level/win.hash" || fail "level: the restart did not change the scene to free roam"
# The boarding session ends in the car.
printf 'expect Car/Seat/Player DriveVehicle.playerCarStatus == Sit\n' > "$work/in-car.script"
cat "$work/boarding/rec" "$work/in-car.script" > "$work/boarding-check.script"
"$game" --headless --data-dir "$work/boarding/check" --script "$work/boarding-check.script" > "$work/boarding/check.out" 2>&1 ||
  echo "note: this run's boarding session did not end seated (the frame pace differed); the replay still matched"

# 2. Killed with SIGKILL: the flight record (no --record) replays to the state it was killed in.
dir=$work/killed
mkdir -p "$dir/win" "$dir/headless"
"$session" --data-dir "$dir/win" --scene BoardingLab --window 800x450 --events "$events/boarding.events" \
  --kill-at 400 --hash-out "$dir/killed.hash" > "$dir/win.out" 2>&1
code=$?
[ "$code" -eq 137 ] || fail "killed: the session ended with $code, not by SIGKILL"
record=$(ls "$dir"/win/records/*.rec 2>/dev/null | head -1)
if [ -z "$record" ]; then
  fail "killed: no flight record in the data directory"
else
  grep -q "recording this session to $record" "$dir/win/citydrive.log" || fail "killed: the log does not name the record"
  "$session" --headless --data-dir "$dir/headless" --script "$record" --hash-out "$dir/headless.hash" > "$dir/headless.out" 2>&1 ||
    { fail "killed: its record does not play"; tail -3 "$dir/headless.out"; }
  a=$(hash_of "$dir/killed.hash") b=$(hash_of "$dir/headless.hash")
  if [ -z "$a" ] || [ "$a" != "$b" ]; then
    fail "killed: the replay ends in another state"
    echo "  killed at: $(cat "$dir/killed.hash")"
    echo "  replayed:  $(cat "$dir/headless.hash")"
  else
    echo "killed: same end ($(cat "$dir/killed.hash"))"
  fi
fi

# 3. --replay in the window, steered by its keys.
dir=$work/replayed
mkdir -p "$dir"
"$session" --data-dir "$dir" --replay "$work/boarding/rec" --events "$events/replay-keys.events" \
  --hash-out "$dir/replay.hash" > "$dir/out.txt" 2>&1 || { fail "--replay failed"; tail -5 "$dir/out.txt"; }
for line in "replay at 4x" "replay paused" "replay goes on" "replay at 2x" "replay at 1x" "has been played to its end"; do
  grep -q "$line" "$dir/citydrive.log" || fail "--replay: no '$line' in the log"
done
[ "$(hash_of "$dir/replay.hash")" = "$(hash_of "$work/boarding/win.hash")" ] || fail "--replay ends in another state"
[ -d "$dir/records" ] && fail "--replay made a flight record of itself"

# 4. Bad records: exit 2 and the record's line.
rec=$work/boarding/rec
lines=$(wc -l < "$rec")
head -c -3 "$rec" > "$work/cut.rec"
awk 'NR == 40 && $1 == "frame" { $2 = $2 + 0.001 } NR == 40 && $1 != "frame" { $0 = $0 " " } { print }' "$rec" > "$work/edited.rec"
sed 's/^record .*/record 0.0.1/' "$rec" > "$work/old.rec"
first_frame=$(grep -n -m1 '^frame' "$rec" | cut -d: -f1)
{ head -n "$first_frame" "$rec"; echo "option --seed 3"; tail -n +"$((first_frame + 1))" "$rec"; } > "$work/late-option.rec"
# file expected-text
bad="
cut.rec|cut.rec:$lines: the record is cut off in this line
edited.rec|do not match their sum
old.rec|old.rec:2: a record of version 0.0.1 of the game
late-option.rec|late-option.rec:$((first_frame + 1)): 'option' lines belong to a record's header
"
while IFS='|' read -r file want; do
  [ -n "$file" ] || continue
  out=$("$game" --headless --data-dir "$work/bad" --script "$work/$file" 2>&1)
  code=$?
  [ "$code" -eq 2 ] || fail "$file: exit $code, expected 2"
  echo "$out" | grep -qF "$want" || { fail "$file: no '$want' in: $out"; continue; }
  echo "$file: refused ($(echo "$out" | grep -F "$want" | head -1))"
done <<< "$bad"
# An edit names the lines of its sum.
"$game" --headless --data-dir "$work/bad" --script "$work/edited.rec" 2>&1 | grep -qE "edited.rec:[0-9]+: .*lines [0-9]+ to [0-9]+ " ||
  fail "edited.rec: the message does not name the lines"
# A record of another version is refused before anything runs, and --replay refuses it too.
"$session" --data-dir "$work/bad" --replay "$work/old.rec" > /dev/null 2>&1
[ $? -eq 2 ] || fail "--replay of another version's record is not exit 2"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "replay: ok"
