#!/usr/bin/env bash
# Plays a script through the real program, headless, in a fresh data directory.
# usage: run-script.sh BINARY SCENE SCRIPT [EXPECTED_EXIT] [EXTRA OPTIONS...]
set -u
bin=$1 scene=$2 script=$3 expected=${4:-0}
shift 4 2>/dev/null || shift $#
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$bin" --headless --data-dir "$data" --scene "$scene" --script "$script" "$@"
code=$?
if [ "$code" -ne "$expected" ]; then
  echo "exit status $code, expected $expected" >&2
  exit 1
fi
exit 0
