#!/usr/bin/env bash
# Plays a level script through the real program (headless, a fresh data directory) and then
# checks what must NOT have happened, which a script's expectations cannot say. Directives in
# the script's comments:
#   # no-log: TEXT      no line of the program's output contains TEXT
#   # no-event: TEXT    no analytics event line contains TEXT
#   # event: TEXT       some analytics event line contains TEXT (the file is really written)
# usage: level-events.sh BINARY SCENE SCRIPT
set -u
bin=$1 scene=$2 script=$3
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $(basename "$script"): $*" >&2; exit 1; }
directive() { sed -n "s/^# $1: //p" "$script"; }

"$bin" --headless --data-dir "$data/run" --scene "$scene" --script "$script" > "$data/out.txt" 2>&1
code=$?
cat "$data/out.txt"
[ "$code" -eq 0 ] || fail "exit $code"
events=$data/run/analytics.jsonl
[ -f "$events" ] || fail "no analytics.jsonl in the data directory"
while IFS= read -r text; do
  ! grep -qF -- "$text" "$data/out.txt" || fail "a line with '$text': $(grep -F -- "$text" "$data/out.txt" | head -3)"
done < <(directive no-log)
while IFS= read -r text; do
  ! grep -qF -- "$text" "$events" || fail "an event line with '$text': $(grep -F -- "$text" "$events" | head -3)"
done < <(directive no-event)
while IFS= read -r text; do
  grep -qF -- "$text" "$events" || fail "no event line with '$text' in: $(cat "$events")"
done < <(directive event)
echo "$(basename "$script"): ok"
