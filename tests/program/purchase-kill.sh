#!/usr/bin/env bash
# Pairs of saved values that belong together survive a SIGKILL at any moment as a pair: the
# showroom's Buy (coins, owned flag), the roadside shop's Purchase (coins, the vehicle's key)
# and a level's win (the next level's unlock, the 3000 coins). Each round plays the moment
# through the real program with every fsync slowed by the shim (SLOW_FSYNC_MS, 40 ms), kills it
# a random few milliseconds after the script says the moment has come, and reads what was
# saved: either nothing of the pair changed, or all of it.
# usage: purchase-kill.sh BINARY SHIM [ROUNDS]
set -u
bin=$1 shim=$2 rounds=${3:-20}
root=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SLOW_FSYNC_MS=${SLOW_FSYNC_MS:-40}

# name scene setup-script keys before after
cat > "$root/showroom.script" <<'S'
frames 2
pref set int Scores 50000
click Menu/Next
pref get KillWindow
click Menu/Buy
wait 600
S
cat > "$root/roadside.script" <<'S'
frames 2
pref set int Scores 800
teleport Player -27.5 0.8 -13.5
wait 0.3
expect HUD/ShopPanel active
pref get KillWindow
click HUD/ShopPanel/Buy
wait 600
S
cat > "$root/level.script" <<'S'
frames 2
pref set int Scores 500
pref set int CurrentLevel 0
pref set int UnlockedLevels 0
call Director GameManager.UpdateObjective
pref get KillWindow
call Director GameManager.UpdateObjective
wait 600
S
# case: scene, the two keys, what they hold untouched, what they hold when done
cases="showroom:MainMenu:Scores:NextButton1:50000,absent:40000,1
roadside:GamePlay1:Scores:RoadsideHatch:800,absent:0,1
level:GamePlay:UnlockedLevels:Scores:0,500:1,3500"

summary=""
while IFS=: read -r name scene key1 key2 before after; do
  declare -A seen=()
  for round in $(seq 1 "$rounds"); do
    data=$root/$name-$round
    LD_PRELOAD=$shim "$bin" --headless --data-dir "$data" --scene "$scene" --script "$root/$name.script" \
      > "$data.out" 2>&1 &
    pid=$!
    for _ in $(seq 1 2000); do grep -q "pref KillWindow absent" "$data.out" 2>/dev/null && break; sleep 0.005; done
    grep -q "pref KillWindow absent" "$data.out" || { cat "$data.out" >&2; fail "$name: the script never reached its moment"; }
    # 0 to 100 ms after the moment: the writes and the slowed fsyncs between them.
    sleep "0.$(printf '%03d' $((RANDOM % 100)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    printf 'pref get %s\npref get %s\n' "$key1" "$key2" > "$root/get.script"
    got=$("$bin" --headless --data-dir "$data" --scene Sandbox --script "$root/get.script" 2>&1 |
          sed -n "s/^pref \($key1\|$key2\) \(= \)\{0,1\}//p" | tr '\n' ',' | sed 's/,$//')
    seen[$got]=$(( ${seen[$got]:-0} + 1 ))
  done
  line="$name ($key1,$key2):"
  for state in "${!seen[@]}"; do line="$line ${state}x${seen[$state]}"; done
  summary="$summary
$line"
  for state in "${!seen[@]}"; do
    [ "$state" = "$before" ] || [ "$state" = "$after" ] ||
      fail "$name: a kill left $key1,$key2 = $state (${seen[$state]} of $rounds), neither $before nor $after"
  done
  unset seen
done <<< "$cases"
echo "killed rounds, what was found (fsync slowed by ${SLOW_FSYNC_MS} ms):$summary"
echo "pairs under SIGKILL: ok"
