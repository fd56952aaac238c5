#!/usr/bin/env bash
# Plays a newcomer's first minutes from the first screen (build index 0) at phone size on a fresh
# data directory, then checks what the script printed: the chosen car's first and last
# "Showroom0 position" lines are at least 100 m apart (it was driven there).
# usage: newcomer-journey.sh BINARY SCRIPT [SEED]
set -u
bin=$1 script=$2 seed=${3:-1}
out=$("$(dirname "$0")/run-script.sh" "$bin" 0 "$script" 0 --phone --seed "$seed")
code=$?
echo "$out"
[ "$code" -eq 0 ] || exit 1
echo "$out" | awk '
  $1 == "Showroom0" && $2 == "position" { if (!moved) { x0 = $4; z0 = $6 } x1 = $4; z1 = $6; moved++ }
  END {
    if (moved < 2) { print "the script printed the car position fewer than twice" > "/dev/stderr"; exit 1 }
    d = sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0))
    if (d < 100) { print "the car was driven " d " m, not 100" > "/dev/stderr"; exit 1 }
    printf "the car was driven %.1f m\n", d
  }'
