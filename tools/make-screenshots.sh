#!/usr/bin/env bash
# Renders the README's screenshots (docs/*.png) offscreen through the real program.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/game/citydrive}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
shot() {  # shot [--phone] SCENE FILE SCRIPT-LINES...
  local options=()
  if [ "$1" = --phone ]; then options=(--phone); shift; fi
  local scene=$1 file=$2; shift 2
  printf '%s\n' "$@" "screenshot docs/$file" > "$data/shot.script"
  "$bin" --headless "${options[@]}" --scene "$scene" --data-dir "$data" --script "$data/shot.script" > /dev/null
}
shot GamePlay level-intro.png "frames 1" "wait 0.5"
shot GamePlay level-instruction.png "frames 1" "wait 4.5"
shot GamePlay level-play.png "frames 1" "wait 5" "click HUD/InstructionBox/Close" "wait 2"
shot GamePlay level-won.png "frames 1" "wait 5" "click HUD/InstructionBox/Close" \
  "call Director GameManager.UpdateObjective" "call Director GameManager.UpdateObjective" "wait 2.5"
shot City city-drive.png "wait 2"
# The chase camera pulled up and back over the player's car: the park, a junction, the blocks.
shot City city-overview.png "set ChaseCamera ChaseCamera.distance 45" "set ChaseCamera ChaseCamera.height 32" "wait 2"
# Free roam: on foot beside the parked vehicle once the fade panel has gone; the phone layout.
shot GamePlay1 freeroam-walk.png "frames 1" "wait 5.5"
shot --phone GamePlay1 freeroam-phone.png "frames 1" "wait 5.5"
# Boarding the parked sedan: the door swung open while the player climbs in; then driving it up
# the street among the traffic.
board=("frames 1" "wait 5.2" "teleport Player -104.24 0.1 -9.3" "frames 3" "click HUD/VehicleHint/Ok" "key down f")
shot GamePlay1 freeroam-boarding.png "${board[@]}" "wait 2.2"
shot GamePlay1 freeroam-driving.png "${board[@]}" "wait 4.5" "key up f" "key down up" "wait 5"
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
# A roadside shop's panel: the player walked up to the for-sale hatchback by the first start point.
phone GamePlay1 roadside-shop.png "pref set int Scores 1000" "frames 1" "wait 5.5" "teleport Player -28.5 0.8 -13.2" "wait 0.7"
shot ShatterLab shatter-smash.png "frames 100" "call Effects Shatterer.Shatter Row/B1" \
  "call Effects Shatterer.Shatter Row/B2" "call Effects Shatterer.Shatter Row/B3" "wait 0.25"
shot ShatterLab shatter-effects.png "frames 140"
echo "screenshots written to docs/"
