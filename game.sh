#!/usr/bin/env bash
# One entry point for players and developers. Every command first installs what is missing
# (Debian packages), configures and builds in release mode.
#   ./game.sh play [GAME OPTIONS]   start the game
#   ./game.sh test                  run every test (non-zero exit on any failure)
#   ./game.sh bench                 build and run the benchmarks, printing their figures
#   ./game.sh fuzz [SECONDS]        fuzz the scene loader (clang, ASan, UBSan)
set -euo pipefail
cd "$(dirname "$0")"
command=${1:-play}
[ $# -gt 0 ] && shift

tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
build=build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
rm -f "$build.configure.log"

case "$command" in
  play)
    cmake --build "$build" -j"$jobs" --target citydrive
    # The game starts where a player's does: build index 0, the splash.
    exec "$build/game/citydrive" "$@"
    ;;
  test)
    cmake --build "$build" -j"$jobs"
    ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600
    ;;
  bench)
    cmake --build "$build" -j"$jobs"
    tools/run-benchmarks.sh "$build"
    ;;
  fuzz)
    exec fuzz/run-fuzz.sh "${1:-600}"
    ;;
  *)
    echo "usage: ./game.sh play|test|bench|fuzz" >&2
    exit 2
    ;;
esac
