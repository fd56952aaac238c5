#!/usr/bin/env bash
# Plays a free-roam script headless (GamePlay1) that boards VEHICLE, drives it and gets out,
# then checks what the script printed: the vehicle's first and last "VEHICLE position" lines
# are at least 100 m apart (it was driven there), a car's door stood open ("VEHICLE/DoorPivot
# rotation", yaw of 20 degrees or more), and the player stands upright at the vehicle's handle
# point (x and z within 5 cm) from the last "Player position", "Player rotation" and
# "VEHICLE/Handle position" lines.
# With SEED the run is seeded with it, and with START the script's "PlayerSpawner.randomNumber"
# line must name that start point.
# usage: freeroam-drive.sh BINARY SCRIPT VEHICLE car|bike [SEED [START]]
set -u
bin=$1 script=$2 vehicle=$3 kind=$4 seed=${5:-1} start=${6:-}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out=$("$bin" --headless --seed "$seed" --data-dir "$data" --scene GamePlay1 --script "$script")
code=$?
echo "$out"
if [ "$code" -ne 0 ]; then
  echo "exit status $code, expected 0" >&2
  exit 1
fi
if [ -n "$start" ] && ! echo "$out" | grep -qx "PlayerSpawner.randomNumber = $start"; then
  echo "seed $seed did not start at start point $start" >&2
  exit 1
fi
echo "$out" | awk -v v="$vehicle" -v kind="$kind" '
  function angle(a) { a = a < 0 ? -a : a; return a > 180 ? 360 - a : a }
  $1 == v && $2 == "position" { if (!moved) { x0 = $4; z0 = $6 } x1 = $4; z1 = $6; moved++ }
  $1 == v "/DoorPivot" && $2 == "rotation" { if (angle($5) > door) door = angle($5) }
  $1 == "Player" && $2 == "position" { px = $4; pz = $6; player = 1 }
  $1 == "Player" && $2 == "rotation" { pitch = $4; roll = $6; turned = 1 }
  $1 == v "/Handle" && $2 == "position" { hx = $4; hz = $6; handle = 1 }
  END {
    if (moved < 2) { print "the script printed the vehicle position fewer than twice" > "/dev/stderr"; exit 1 }
    d = sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0))
    if (d < 100) { print v " was driven " d " m, not 100" > "/dev/stderr"; exit 1 }
    if (kind == "car" && door < 20) { print v "'"'"'s door opened only " door " degrees" > "/dev/stderr"; exit 1 }
    if (!player || !turned || !handle) { print "the script printed no player or handle pose" > "/dev/stderr"; exit 1 }
    dx = px - hx; dz = pz - hz
    if (dx * dx + dz * dz > 0.05 * 0.05) { print "the player stands " sqrt(dx * dx + dz * dz) " m from the handle point" > "/dev/stderr"; exit 1 }
    if (angle(pitch) > 0.5 || angle(roll) > 0.5) { print "the player is not upright: pitch " pitch ", roll " roll > "/dev/stderr"; exit 1 }
  }'
