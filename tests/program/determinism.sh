#!/usr/bin/env bash
# Two headless runs of one script at one seed print the same log.
set -u
bin=$1 script=$2
a=$(mktemp -d) b=$(mktemp -d)
trap 'rm -rf "$a" "$b"' EXIT
"$bin" --headless --seed 7 --data-dir "$a" --scene Sandbox --script "$script" > "$a/out.txt" 2>&1 || { echo "first run failed"; cat "$a/out.txt"; exit 1; }
"$bin" --headless --seed 7 --data-dir "$b" --scene Sandbox --script "$script" > "$b/out.txt" 2>&1 || { echo "second run failed"; exit 1; }
if ! diff -u "$a/out.txt" "$b/out.txt"; then echo "FAIL: the two runs differ"; exit 1; fi
if ! diff -u "$a/citydrive.log" "$b/citydrive.log"; then echo "FAIL: the two log files differ"; exit 1; fi
[ -s "$a/out.txt" ] || { echo "FAIL: nothing was printed"; exit 1; }
echo "determinism: ok ($(wc -l < "$a/out.txt") lines)"
