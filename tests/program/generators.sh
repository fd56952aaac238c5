#!/usr/bin/env bash
# The seeded scene generators write exactly the scenes in content/: the city and free roam in
# it (the same file every run, and nobody edited the output by hand).
# usage: generators.sh SOURCE_DIR     (exit 77, skipped, without python3)
set -u
src=$1
command -v python3 > /dev/null || { echo "no python3: skipped"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for pair in "make_city.py City" "make_freeroam.py GamePlay1"; do
  set -- $pair
  (cd "$src/tools/scenes" && python3 "$1" --out "$out/$2.json" > /dev/null) || { echo "$1 failed" >&2; status=1; continue; }
  if ! cmp -s "$out/$2.json" "$src/content/scenes/$2.json"; then
    echo "$1 writes a $2.json that differs from content/scenes/$2.json: run it and commit the result" >&2
    status=1
  fi
done
exit $status
