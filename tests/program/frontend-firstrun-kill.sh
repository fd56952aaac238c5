#!/usr/bin/env bash
# The first-run grant of 1000 coins happens exactly once, also when the first run is killed
# (SIGKILL) at any moment: each round starts the menu on a fresh data directory, kills it after
# a growing delay, looks at what was saved, then starts the menu again (the grant must be
# there, once) and a third time after spending (nothing is granted again).
# usage: frontend-firstrun-kill.sh BINARY
set -u
bin=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
printf 'wait 600\n' > "$root/long.script"
printf 'pref dump\n' > "$root/dump.script"
cat > "$root/check.script" <<'S'
frames 2
pref get Scores
expect-log "pref Scores = 1000"
pref get chk
expect-log "pref chk = 1"
pref get FirstTimeCoins
expect-log "pref FirstTimeCoins = 1"
pref set int Scores 7
S
cat > "$root/again.script" <<'S'
frames 2
pref get Scores
expect-log "pref Scores = 7"
S
states=""
# A coarse sweep, and a fine one around the moment an idle machine reaches the menu's wake-up.
for delay in 0.01 0.05 0.09 $(seq 0.100 0.002 0.140) 0.17 0.22 0.3 0.45 0.6; do
  data=$root/$delay
  "$bin" --headless --data-dir "$data" --scene MainMenu --script "$root/long.script" > /dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  # What the killed run left: which of the grant's three keys were written.
  saved=$("$bin" --headless --data-dir "$data" --scene Sandbox --script "$root/dump.script" 2>&1 |
          grep -oE 'pref (Scores|chk|FirstTimeCoins) = [0-9-]+' | awk '{print $2}' | tr '\n' '+')
  states="$states ${delay}s:${saved:-none}"
  "$bin" --headless --data-dir "$data" --scene MainMenu --script "$root/check.script" > "$root/out" 2>&1 ||
    { cat "$root/out" >&2; fail "after a kill at ${delay}s the grant is not there exactly once"; }
  "$bin" --headless --data-dir "$data" --scene MainMenu --script "$root/again.script" > "$root/out" 2>&1 ||
    { cat "$root/out" >&2; fail "after a kill at ${delay}s a later start granted again"; }
done
echo "killed first runs (delay: keys saved by then):$states"
echo "first-run grant under SIGKILL: ok"
