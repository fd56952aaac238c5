#!/usr/bin/env bash
# A scripted run logs the same in a window (offscreen driver) as headless at one seed.
set -u
bin=$1 scene=$2 script=$3
a=$(mktemp -d) b=$(mktemp -d)
trap 'rm -rf "$a" "$b"' EXIT
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$bin" --headless --seed 3 --data-dir "$a" --scene "$scene" --script "$script" > "$a/out.txt" 2>&1 || { echo "headless run failed"; cat "$a/out.txt"; exit 1; }
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$bin" --seed 3 --data-dir "$b" --scene "$scene" --script "$script" --quit-after 12 > "$b/out.txt" 2>&1 || { echo "windowed run failed"; cat "$b/out.txt"; exit 1; }
diff -u "$a/out.txt" "$b/out.txt" || { echo "FAIL: the windowed run logged differently"; exit 1; }
echo "windowed: ok ($(wc -l < "$a/out.txt") lines alike)"
