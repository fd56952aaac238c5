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
# The chase camera pulled up and back over the player's car: the park, a junction, the blocks.
shot City city-overview.png "set ChaseCamera ChaseCamera.distance 45" "set ChaseCamera ChaseCamera.height 32" "wait 2"
# The start-up and menu screens on a phone's 2400 x 1080 screen (and the showroom at 1280 x 720).
phone() {  # phone SCENE FILE SCRIPT-LINES...
  local scene=$1 file=$2; shift 2
  printf '%s\n' "$@" "screenshot docs/$file" > "$data/shot.script"
  "$bin" --headless --phone --scene "$scene" --data-dir "$data/menus" --script "$data/shot.script" > /dev/null
}
phone Splash splash.png "wait 2.5"
phone Consent consent.png "wait 0.5"
phone MainMenu showroom.png "wait 1.5"
phone MainMenu showroom-sports.png "frames 1" "click Menu/Next" "click Menu/Next" "click Menu/Next" "click Menu/Next" \
  "click Menu/Next" "click Menu/Next" "click Menu/Next" "click Menu/Next" "click Menu/Next" "wait 1.5"
phone MainMenu showroom-not-enough.png "frames 1" "click Menu/Next" "click Menu/Buy" "wait 1"
phone MainMenu level-selection.png "pref set int UnlockedLevels 2" "scene LiveMenu" "wait 0.5"
shot MainMenu showroom-720.png "frames 1" "click Menu/Next" "click Menu/Next" "click Menu/Next" "wait 1.5"
echo "screenshots written to docs/"
