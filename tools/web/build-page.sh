#!/usr/bin/env bash
# Builds the game's page: the toolchain and browser (Debian packages), the third-party
# libraries once, then the game with emscripten into build-web/page (index.html, citydrive.js,
# citydrive.wasm, citydrive.data). Prints the page folder.
#   tools/web/build-page.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-4}
export NODE_PATH=/usr/share/nodejs
tools/web/install.sh >&2
# The libraries build beside the game: SDL2's configure checks run one after another for
# minutes, and everything but the presenter (SDL2, ImGui) and the program compiles without them
# once Bullet's and SQLite's headers are in place.
third_party=build-web/third_party
tools/web/build-third-party.sh "$third_party" "$jobs" >&2 &
libraries=$!
until [ -f "$third_party/stamps/bullet" ] && [ -f "$third_party/stamps/sqlite" ]; do
  if ! kill -0 "$libraries" 2>/dev/null; then
    wait "$libraries" || exit 1
    break
  fi
  sleep 1
done
# The configure step wants every include folder the libraries will fill to exist already.
mkdir -p "$third_party/prefix/include/SDL2"
configured=0
if emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release > build-web.configure.log 2>&1; then
  rm -f build-web.configure.log
  configured=1
  cmake --build build-web -j"$jobs" --target game_types platform_app >&2 || configured=0
fi
wait "$libraries" || exit 1
[ "$configured" = 1 ] || { cat build-web.configure.log >&2 2>/dev/null; exit 1; }
cmake --build build-web -j"$jobs" --target citydrive >&2
page=build-web/page
mkdir -p "$page"
cp build-web/game/citydrive.html "$page/index.html"
cp build-web/game/citydrive.js build-web/game/citydrive.wasm build-web/game/citydrive.data "$page/"
echo "$page"
