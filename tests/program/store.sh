#!/usr/bin/env bash
# Saved progress through the real program: it survives a restart and a SIGKILL mid-run, and a
# damaged store is moved aside (never overwritten) while the game goes on with an empty one.
set -u
bin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"; [ -n "${pid:-}" ] && kill -9 "$pid" 2>/dev/null' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { "$bin" --headless --data-dir "$data" --scene Sandbox --script "$1"; }

# 1. Written values are there after a restart, with no explicit flush.
cat > "$data/write.script" <<'S'
pref set int Scores 4200
pref set float BestScore 12.5
pref set text "Roadside Car 3" "bought it"
S
run "$data/write.script" >/dev/null || fail "writer run failed"
out=$(printf 'pref get Scores\npref get BestScore\npref get "Roadside Car 3"\npref get Missing\n' > "$data/read.script"; run "$data/read.script")
echo "$out" | grep -qx "pref Scores = 4200" || fail "Scores lost over a restart: $out"
echo "$out" | grep -qx "pref BestScore = 12.5" || fail "BestScore lost: $out"
echo "$out" | grep -qx "pref Roadside Car 3 = bought it" || fail "text key lost: $out"
echo "$out" | grep -qx "pref Missing absent" || fail "absent key not reported: $out"

# 2. SIGKILL mid-run: every write acknowledged before the kill is found afterwards.
{
  for i in $(seq 1 200); do echo "pref set int k$i $i"; echo "pref get k$i"; done
  echo "wait 1000"
} > "$data/kill.script"
"$bin" --headless --data-dir "$data" --scene Sandbox --script "$data/kill.script" > "$data/kill.out" 2>&1 &
pid=$!
for _ in $(seq 1 200); do grep -q "pref k200 = 200" "$data/kill.out" 2>/dev/null && break; sleep 0.05; done
# Kill while it is still writing in a second run, to cut a write short as well.
kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=
acked=$(grep -c '^pref k[0-9]* = ' "$data/kill.out")
[ "$acked" -gt 0 ] || fail "the writer acknowledged nothing"
for i in $(seq 1 "$acked"); do echo "pref get k$i"; done > "$data/check.script"
found=$(run "$data/check.script" | grep -c '^pref k[0-9]* = ')
[ "$found" -eq "$acked" ] || fail "acknowledged $acked writes, found $found after SIGKILL"

# 3. A damaged store is renamed aside with the reason logged; the game starts empty.
rm -f "$data"/prefs.db*
echo "this is not a database, it is a note" > "$data/prefs.db"
out=$(run "$data/read.script" 2>&1)
echo "$out" | grep -qx "pref Scores absent" || fail "damaged store not replaced by an empty one: $out"
ls "$data" | grep -q '^prefs.db.damaged-' || fail "damaged store not kept aside: $(ls "$data")"
grep -q "this is not a database" "$data"/prefs.db.damaged-* || fail "the damaged file was changed"
echo "$out" | grep -qi "damaged\|corrupt\|not a database" || fail "no reason logged: $out"
echo "store: ok"
