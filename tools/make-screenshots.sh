#!/usr/bin/env bash
# Renders the README's screenshots (docs/*.png) offscreen through the real program.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/game/citydrive}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
shot() {  # shot [--phone | --window WxH] SCENE FILE SCRIPT-LINES...
  local options=()
  if [ "$1" = --phone ]; then options=(--phone); shift; fi
  if [ "$1" = --window ]; then options=(--window "$2"); shift 2; fi
  local scene=$1 file=$2; shift 2
  printf '%s\n' "$@" "screenshot docs/$file" > "$data/shot.script"
  "$bin" --headless "${options[@]}" --scene "$scene" --data-dir "$data" --script "$data/shot.script" > /dev/null
}
shot GamePlay level-intro.png "frames 1" "wait 0.5"
shot GamePlay level-instruction.png "frames 1" "wait 4.5"
# Level 1 as it is played: the walk to the parked car, in, and up the street to the markers.
shot GamePlay level-play.png "frames 1" "wait 5" "click HUD/InstructionBox/Close" "key down up" "wait 1.8" \
  "key up up" "wait 0.3" "key down f" "wait 4.5" "key up f" "key down up" "wait 3.5"
shot --phone GamePlay level-phone.png "frames 1" "wait 5" "click HUD/InstructionBox/Close" "wait 1"
shot GamePlay level-won.png "frames 1" "wait 5" "click HUD/InstructionBox/Close" \
  "call Director GameManager.UpdateObjective" "call Director GameManager.UpdateObjective" "wait 2.5"
shot City city-drive.png "wait 2"
# The chase camera pulled up and back over the player's car: the park, a junction, the blocks.
shot City city-overview.png "set ChaseCamera ChaseCamera.distance 45" "set ChaseCamera ChaseCamera.height 32" "wait 2"
# Free roam: on foot behind the parked vehicle once the fade panel has gone; the phone layout.
shot GamePlay1 freeroam-walk.png "frames 1" "wait 5.5"
shot --phone GamePlay1 freeroam-phone.png "frames 1" "wait 5.5"
# Boarding the parked sedan: the door swung open while the player climbs in; then driving it up
# the street among the traffic.
board=("frames 1" "wait 5.2" "teleport Player -104.24 0.1 -9.3" "frames 3" "click HUD/VehicleHint/Ok" "key down f")
shot GamePlay1 freeroam-boarding.png "${board[@]}" "wait 2.2"
shot GamePlay1 freeroam-driving.png "${board[@]}" "wait 4.5" "key up f" "key down up" "wait 5"
# The phone's HUD at the wheel: pedals, wheel buttons, get out, the speedometer.
shot --phone GamePlay1 freeroam-phone-driving.png "${board[@]}" "wait 4.5" "key up f" "key down up" "wait 5"
# The figure close up, running, jumping and crouching by the shops; the motorbike in the lab.
close=("frames 1" "wait 5.5" "teleport Player -34 0.3 -16" "set MainCamera WalkCamera.distance 3"
       "set MainCamera WalkCamera.height 1.3" "set MainCamera WalkCamera.lookHeight 1.0" "wait 0.5")
shot GamePlay1 figure-run.png "${close[@]}" "key down right" "wait 0.7"
shot GamePlay1 figure-jump.png "${close[@]}" "key down space" "wait 0.25"
shot GamePlay1 figure-crouch.png "${close[@]}" "key down c" "wait 0.6"
shot BoardingLab motorbike.png "wait 0.5" "teleport Player -0.5 0 6.2" "key down left" "wait 0.3" "key up left" \
  "teleport Bike -3.2 0.55 4.6" "set Camera WalkCamera.distance 2.2" "set Camera WalkCamera.height 1.1" \
  "set Camera WalkCamera.lookHeight 0.8" "wait 1.2"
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
phone MainMenu settings.png "frames 1" "click Menu/SettingsButton" "wait 0.5"
phone MainMenu level-selection.png "pref set int UnlockedLevels 2" "scene LiveMenu" "wait 0.5"
shot MainMenu showroom-720.png "frames 1" "click Menu/Next" "click Menu/Next" "click Menu/Next" "wait 1.5"
# A roadside shop's panel: the player walked up to the for-sale hatchback across the street from
# the first start point.
phone GamePlay1 roadside-shop.png "pref set int Scores 1000" "frames 1" "wait 5.5" "teleport Player -28.5 0.8 -13.2" "wait 0.7"
# Free roam's missions: the coin run's offer on a phone (walked into its zone across the street
# from the first start point), the run under way (timer, progress, the arrow on the next coin), a roadblock
# smashed by the spiked coupe, a fuel drum blown up on foot, and the van's wreck.
# The mouse dragged across open screen swings the walking camera round to look up the street.
turn=("pointer down 300 300" "frames 1" "pointer move 948 300" "frames 1" "pointer up 948 300")
walk=("frames 2" "wait 5.2" "teleport Player -29.25 0.3 8" "wait 0.3" "${turn[@]}"
      "wait 2" "key down up" "wait 1.2" "key up up" "wait 0.5")
shot --phone GamePlay1 mission-offer.png "${walk[@]}"
shot GamePlay1 mission-running.png "${walk[@]}" "click HUD/MissionPanel/Accept" "key down up" "wait 5.8"
shot GamePlay1 mission-spike.png "frames 2" "wait 5.2" "teleport Player -176.24 0.1 -76.3" "wait 0.5" "key down up" \
  "wait 1.0" "key up up" "wait 0.3" "click HUD/VehicleHint/Ok" "key down f" "wait 4.3" "key up f" "key down up" "wait 1.7" \
  "key up up" "key down space" "wait 1.5" "key up space" "click HUD/MissionPanel/Accept" "key down up" "wait 2.0"
shot GamePlay1 mission-explosion.png "frames 2" "wait 5.2" "teleport Player -101.2 0.3 -2" "wait 0.3" "${turn[@]}" \
  "wait 2" "key down up" "wait 1.1" "key up up" "wait 0.5" "click HUD/MissionPanel/Accept" \
  "key down up" "wait 0.5" "key up up" "wait 0.5" "pointer move 600 230" "frames 2" "key down e" "wait 0.75"
shot ShatterLab shatter-smash.png "frames 100" "call Effects Shatterer.Shatter Row/B1" \
  "call Effects Shatterer.Shatter Row/B2" "call Effects Shatterer.Shatter Row/B3" "wait 0.25"
shot ShatterLab shatter-effects.png "frames 140"
# A newcomer's first minutes on a phone by touch (the program test's journey, from the first
# screen on fresh progress): driving the chosen car down the open lane, and after the coin run
# the stick pushed up and right, walking at an angle to the camera.
newcomer() {  # newcomer FILE LAST-LINE SCRIPT-LINES...: the journey up to LAST-LINE, then the lines
  local file=$1 last=$2; shift 2
  rm -rf "$data/newcomer"
  { sed -n "1,/^$last\$/p" tests/program/newcomer-journey.script; printf '%s\n' "$@" "screenshot docs/$file"; } > "$data/shot.script"
  "$bin" --headless --phone --seed 1 --scene 0 --data-dir "$data/newcomer" --script "$data/shot.script" > /dev/null
}
newcomer newcomer-drive.png "touch 1180 585 1" "wait 4"
newcomer newcomer-walk.png "pref get Scores" "finger down 1 200 520" "frames 2" "finger move 1 278 442" "wait 0.6"
# The showroom's ten vehicles, in showroom order from the front row's left: side and three-quarter.
shot --window 1600x720 VehicleLineup vehicles-side.png "frames 2"
shot --window 1600x720 VehicleLineupAngle vehicles-angle.png "frames 2"
echo "screenshots written to docs/"
