#!/usr/bin/env bash
# A new player's whole journey through the real program (headless), with clicks only, over
# several starts on one data directory: splash (6 s) -> consent -> No -> menu, nothing stored;
# the next start asks again -> Yes; later starts skip the dialog; the menu's first-run coins,
# the reward, a vehicle too dear, level selection -> level 1 -> the level scene -> back to the
# menu -> play free roam. The analytics events of the front end land in analytics.jsonl.
# usage: frontend-journey.sh BINARY CONTENT_DIR
set -u
bin=$1 content=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# run NAME < script: one start of the game (build index 0, no --scene) on the shared data dir
run() {
  local name=$1
  cat > "$data/$name.script"
  "$bin" --headless --data-dir "$data/player" --script "$data/$name.script" > "$data/$name.out" 2>&1
  local code=$?
  [ "$code" -eq 0 ] || { cat "$data/$name.out" >&2; fail "$name: exit $code"; }
}

# 1. First start: the splash for 6 s, then the dialog; No leads to the menu, storing nothing.
run first <<'S'
wait 5.9
expect Timer active
expect-log "Initial Max AppLovin"
wait 0.3
expect Consent/Dialog active
click Consent/Dialog/No
expect Consent/Dialog hidden
wait 4.2
expect Menu active
pref get IsFirstTime
expect-log "pref IsFirstTime absent"
expect Menu MainMenu.score == 1000
S

# 2. The next start asks again; Yes (touched with a finger this time) is remembered.
run second <<'S'
wait 6.2
expect Consent/Dialog active
# The Yes control's middle on the 1280 x 720 screen.
touch 840 545
frames 1
release
frames 1
expect Consent/Dialog hidden
wait 4.2
expect Menu active
pref get IsFirstTime
expect-log "pref IsFirstTime = 1"
S

# 3. Later starts go from the splash straight to the counter; the menu keeps its 1000 coins
#    (no second grant), the reward adds 100, vehicle 1 is too dear; the levels open level 1.
run third <<'S'
wait 6.2
expect Consent/Dialog hidden
wait 4.2
expect Menu active
expect Menu MainMenu.score == 1000
click Menu/Reward
expect Menu MainMenu.score == 1100
pref get Scores
expect-log "pref Scores = 1100"
click Menu/Next
frames 1
expect Menu/Buy active
click Menu/Buy
expect Menu/NotEnough active
click Menu/NotEnough/Box/Ok
expect Menu/NotEnough hidden
click Menu/Prev
frames 1
expect Menu/Select active
click Menu/Select
pref get SelectedCar
expect-log "pref SelectedCar = 0"
click Menu/Levels
wait 0.5
expect Select active
expect Select/Levels/Level1 active
click Select/Levels/Level1
expect Select/Loading active
wait 0.5
expect Director active
pref get CurrentLevel
expect-log "pref CurrentLevel = 0"
expect Director GameManager.levelNo == 0
S

# 4. From the level back to the menu, then free roam with the selected vehicle.
if [ -f "$content/scenes/GamePlay1.json" ]; then
  # Vehicle 0, the one selected, parked by the player with the arrow on it; then home again.
  roam='expect Spawner active
expect Showroom0 active
expect Showroom1 hidden
expect Player/Arrow ArrowHandler.target == Showroom0/Componets/ArrowPoint
click HUD/PauseButton
click HUD/PausePanel/Menu
wait 0.5
expect Menu active'
else
  # Until the free-roam scene is part of the build the load fails and the menu comes back.
  roam='expect Menu/Loading hidden
expect Menu active'
fi
run fourth <<S
wait 10.5
expect Menu active
click Menu/Levels
wait 0.5
click Select/Levels/Level1
wait 0.5
expect Director active
wait 4
click HUD/InstructionBox/Close
frames 2
click HUD/PauseButton
click HUD/PausePanel/Menu
wait 0.5
expect Menu active
expect Menu MainMenu.score == 1100
click Menu/Play
expect Menu/Loading active
wait 0.5
$roam
S

events=$data/player/analytics.jsonl
[ -f "$events" ] || fail "no analytics.jsonl"
for name in '"name":"Splash"' '"name":"Main Menu"' '"name":"Level Selection"'; do
  grep -qF "$name" "$events" || fail "no event $name in: $(cat "$events")"
done
[ "$(grep -cF '"name":"Splash"' "$events")" -eq 4 ] || fail "one Splash event per start expected: $(cat "$events")"
[ -n "${JOURNEY_VERBOSE:-}" ] && tail -n 5 "$data"/*.out
echo "frontend journey: ok"
