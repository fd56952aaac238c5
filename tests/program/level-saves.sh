#!/usr/bin/env bash
# The level flow's saved progress across runs of the real program (headless): the unlock made
# at the win survives leaving the win panel by the menu or quitting on it, a saved level
# outside the level set never strands the player at the next start, and with a menu scene
# present the last level's next-level control leads there.
# usage: level-saves.sh BINARY CONTENT_DIR
set -u
bin=$1 content=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# run NAME SCENE [OPTIONS...] < script: one run on the shared data directory of NAME
run() {
  local name=$1 scene=$2
  shift 2
  cat > "$data/$name.script"
  "$bin" --headless --data-dir "$data/$name" --scene "$scene" --script "$data/$name.script" "$@" \
    > "$data/$name.out" 2>&1
  local code=$?
  [ "$code" -eq 0 ] || { cat "$data/$name.out" >&2; fail "$name: exit $code"; }
}

# 1. Won, then left by the win panel's menu control or by quitting on it: the next level is
#    unlocked all the same, as the next start reads it.
for leave in "click HUD/WinPanel/Menu" "quit"; do
  name=leave-${leave%% *}
  run "$name" GamePlay <<S
pref set int CurrentLevel 0
pref set int UnlockedLevels 0
frames 1
call Director GameManager.UpdateObjective
call Director GameManager.UpdateObjective
wait 2.2
expect HUD/WinPanel active
$leave
frames 3
S
  run "$name" Sandbox <<'S'
pref get UnlockedLevels
expect-log "pref UnlockedLevels = 1"
S
done

# 2. A saved level beyond the level set (the old last-level Next stored 5) or below it: the
#    next start plays the nearest level, says so in one line, mends the save, and the player
#    gets the instruction box and the pause control as in any level.
for saved in 5 7 -1; do
  case $saved in -*) level=0 ;; *) level=4 ;; esac
  name=start-$saved
  run "$name" Sandbox <<S
pref set int CurrentLevel $saved
S
  run "$name" GamePlay <<S
frames 1
expect Levels/Level$((level + 1)) active
expect Director GameManager.levelNo == $level
wait 12
expect HUD/InstructionBox active
expect HUD/PauseButton active
pref get CurrentLevel
expect-log "pref CurrentLevel = $level"
S
  said=$(grep -c "CurrentLevel $saved is not a level of Levels (5 levels): playing level $level" "$data/$name.out")
  [ "$said" -eq 1 ] || fail "start with CurrentLevel $saved: the clamp was said $said times: $(cat "$data/$name.out")"
  run "$name" GamePlay <<'S'
frames 1
S
  ! grep -q "is not a level of" "$data/$name.out" || fail "start with CurrentLevel $saved: the save was not mended"
done

# 3. With a menu scene in the content, the last level's next-level control goes to the menu
#    and leaves "CurrentLevel" on a level that exists.
cp -r "$content" "$data/content"
cat > "$data/content/scenes/MainMenu.json" <<'J'
{"scene": "MainMenu", "objects": [{"name": "MenuMarker"}]}
J
run menu GamePlay --content "$data/content" <<'S'
pref set int CurrentLevel 4
pref set int UnlockedLevels 4
scene GamePlay
frames 1
expect Levels/Level5 active
call Director GameManager.UpdateObjective
call Director GameManager.UpdateObjective
call Director GameManager.UpdateObjective
call Director GameManager.UpdateObjective
call Director GameManager.UpdateObjective
wait 2.2
click HUD/WinPanel/Next
expect-log "The last level is done: back to the menu"
frames 6
expect MenuMarker active
pref get CurrentLevel
expect-log "pref CurrentLevel = 4"
S
echo "level-saves: ok"
