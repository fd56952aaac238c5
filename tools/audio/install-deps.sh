#!/usr/bin/env bash
# What the sound measurement needs beyond the game's own packages: sox (spectrograms, levels)
# and numpy (the per-stretch figures and the engine's pitch).
set -eu
need=()
command -v sox >/dev/null || need+=(sox)
python3 -c 'import numpy' 2>/dev/null || need+=(python3-numpy)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
