#!/usr/bin/env bash
# Runs every benchmark of a build and prints the figures.
set -euo pipefail
build=${1:-build}
echo "== start-up (cold headless start to the first frame, then quit; Splash is build index 0)"
"$build/bench/startup/startup_bench" "$build/game/citydrive" 20 Sandbox Splash
for b in "$build"/bench/*/; do
  name=$(basename "$b")
  [ "$name" = startup ] && continue
  for exe in "$b"*_bench; do
    [ -x "$exe" ] || continue
    echo "== $(basename "$exe")"
    "$exe"
  done
done
