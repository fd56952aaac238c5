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
tools/web/build-third-party.sh build-web/third_party "$jobs" >&2
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release > build-web.configure.log 2>&1 ||
  { cat build-web.configure.log >&2; exit 1; }
rm -f build-web.configure.log
cmake --build build-web -j"$jobs" --target citydrive >&2
page=build-web/page
mkdir -p "$page"
cp build-web/game/citydrive.html "$page/index.html"
cp build-web/game/citydrive.js build-web/game/citydrive.wasm build-web/game/citydrive.data "$page/"
echo "$page"
