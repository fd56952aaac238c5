#!/usr/bin/env bash
# Plays a boarding script headless and checks where it leaves the player: the script's last
# lines print the player's position and rotation and the vehicle's handle point; the player
# must stand at the handle point (x and z within 5 cm; the body may settle on the ground) and
# upright (no pitch, no roll).
# usage: boarding.sh BINARY SCRIPT [EXTRA OPTIONS...]
set -u
bin=$1 script=$2
shift 2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$bin" --headless --data-dir "$data" --scene BoardingLab --script "$script" "$@")
code=$?
echo "$out"
if [ "$code" -ne 0 ]; then
  echo "exit status $code, expected 0" >&2
  exit 1
fi
echo "$out" | awk '
  function angle(a) { a = a < 0 ? -a : a; return a > 180 ? 360 - a : a }
  $1 == "Player" && $2 == "position" { px = $4; pz = $6; player = 1 }
  $1 == "Player" && $2 == "rotation" { pitch = $4; roll = $6; turned = 1 }
  $1 ~ /\/Handle$/ && $2 == "position" { hx = $4; hz = $6; handle = 1 }
  END {
    if (!player || !turned || !handle) { print "the script printed no player or handle pose" > "/dev/stderr"; exit 1 }
    dx = px - hx; dz = pz - hz
    if (dx * dx + dz * dz > 0.05 * 0.05) { print "the player stands " sqrt(dx * dx + dz * dz) " m from the handle point" > "/dev/stderr"; exit 1 }
    if (angle(pitch) > 0.5 || angle(roll) > 0.5) { print "the player is not upright: pitch " pitch ", roll " roll > "/dev/stderr"; exit 1 }
  }'
