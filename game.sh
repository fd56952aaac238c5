#!/usr/bin/env bash
# One entry point for players and developers. Every command first installs what is missing
# (Debian packages), configures and builds in release mode.
#   ./game.sh play [GAME OPTIONS]   start the game
#   ./game.sh test                  run every test: the desktop suite, then the page in headless
#                                   Chromium (non-zero exit on any failure)
#   ./game.sh bench                 build and run the benchmarks, printing their figures
#   ./game.sh fuzz [SECONDS]        fuzz the scene loader (clang, ASan, UBSan)
#   ./game.sh web [PORT]            build the browser page (build-web/page) and serve it on 127.0.0.1
#   ./game.sh web-test              build the page and test it in headless Chromium with touch
set -euo pipefail
cd "$(dirname "$0")"
command=${1:-play}
[ $# -gt 0 ] && shift

# The browser build has its own toolchain and build tree (build-web).
case "$command" in
  web)
    page=$(tools/web/build-page.sh 4)
    exec /usr/bin/python3 tools/web/serve.py "$page" --port "${1:-8080}"
    ;;
esac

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
    failed=0
    ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 600 || failed=1
    # The browser build and its test run after the desktop suite, whatever it found.
    echo "The page: building it with emscripten (build-web) and testing it in headless Chromium"
    if page=$(tools/web/build-page.sh "$jobs"); then
      /usr/bin/python3 tests/web/page_test.py "$page" --native "$build/game/citydrive" || failed=1
    else
      echo "FAIL: the page did not build" >&2
      failed=1
    fi
    exit "$failed"
    ;;
  bench)
    cmake --build "$build" -j"$jobs"
    tools/run-benchmarks.sh "$build"
    ;;
  fuzz)
    exec fuzz/run-fuzz.sh "${1:-600}"
    ;;
  web-test)
    # The page in headless Chromium, and one replay compared with the desktop program.
    page=$(tools/web/build-page.sh "$jobs")
    cmake --build "$build" -j"$jobs" --target citydrive
    exec /usr/bin/python3 tests/web/page_test.py "$page" --native "$build/game/citydrive"
    ;;
  *)
    echo "usage: ./game.sh play|test|bench|fuzz|web|web-test" >&2
    exit 2
    ;;
esac
