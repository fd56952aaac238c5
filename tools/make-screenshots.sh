#!/usr/bin/env bash
# Renders the README's screenshots (docs/*.png) offscreen through the real program.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/game/citydrive}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
shot() {  # shot SCENE FILE SCRIPT-LINES...
  local scene=$1 file=$2; shift 2
  printf '%s\n' "$@" "screenshot docs/$file" > "$data/shot.script"
  "$bin" --headless --scene "$scene" --data-dir "$data" --script "$data/shot.script" > /dev/null
}
shot GamePlay level-intro.png "frames 1" "wait 0.5"
shot GamePlay level-instruction.png "frames 1" "wait 4.5"
shot GamePlay level-play.png "frames 1" "wait 5" "click HUD/InstructionBox/Close" "wait 2"
shot GamePlay level-won.png "frames 1" "wait 5" "click HUD/InstructionBox/Close" \
  "call Director GameManager.UpdateObjective" "call Director GameManager.UpdateObjective" "wait 2.5"
shot City city-drive.png "wait 2"
shot ShatterLab shatter-smash.png "frames 100" "call Effects Shatterer.Shatter Row/B1" \
  "call Effects Shatterer.Shatter Row/B2" "call Effects Shatterer.Shatter Row/B3" "wait 0.25"
shot ShatterLab shatter-effects.png "frames 140"
echo "screenshots written to docs/"
