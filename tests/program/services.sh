#!/usr/bin/env bash
# Plays a services script through the real program (scene ServicesLab, headless, a fresh data
# directory), then checks the analytics events file. Directives in the script's comments:
#   # options: ARGS...            program options for the run
#   # bad-option: ARGS => TEXT    a run with these options exits 2 and says TEXT
#   # jsonl: TEXT                 a line of analytics.jsonl contains TEXT
#   # jsonl-count: N              analytics.jsonl has exactly N lines
# Every run also checks that each event line has the event's shape and that no advert
# identifier or SDK key of the scene (they all end in 7f3a) reached the log.
# usage: services.sh BINARY SCRIPT
set -u
bin=$1 script=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $(basename "$script"): $*" >&2; exit 1; }
directive() { sed -n "s/^# $1: //p" "$script"; }
run() { "$bin" --headless --scene ServicesLab --script "$script" "$@"; }

while IFS= read -r line; do
  opts=${line%% => *} text=${line#* => }
  # shellcheck disable=SC2086 # the options are words
  out=$(run --data-dir "$data/bad" $opts 2>&1); code=$?
  [ "$code" -eq 2 ] || fail "exit $code (expected 2) with $opts: $out"
  echo "$out" | grep -qF -- "$text" || fail "no '$text' with $opts: $out"
done < <(directive bad-option)

read -r -a opts <<< "$(directive options)"
run --data-dir "$data/run" "${opts[@]}" > "$data/out.txt" 2>&1
code=$?
[ "$code" -eq 0 ] || { cat "$data/out.txt" >&2; fail "exit $code"; }

events=$data/run/analytics.jsonl
[ -f "$events" ] || fail "no analytics.jsonl in the data directory"
shape='^\{"game_time":[0-9.eE+-]+,"wall_time":"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}Z","name":".*"\}$'
bad=$(grep -cvE "$shape" "$events")
[ "$bad" -eq 0 ] || fail "$bad event lines out of shape: $(grep -vE "$shape" "$events" | head -3)"
while IFS= read -r text; do
  grep -qF -- "$text" "$events" || fail "no event line with '$text' in: $(cat "$events")"
done < <(directive jsonl)
count=$(directive jsonl-count)
if [ -n "$count" ]; then
  lines=$(wc -l < "$events")
  [ "$lines" -eq "$count" ] || fail "$lines event lines, expected $count: $(cat "$events")"
fi
if grep -q "7f3a" "$data/out.txt" "$data/run/citydrive.log"; then
  fail "an advert identifier or the SDK key reached the log"
fi
echo "$(basename "$script"): ok"
