#!/usr/bin/env bash
# Installs the browser build's toolchain from Debian: emscripten, the browser the page tests run in,
# the DevTools client, and the deb-src line the third-party source packages come from.
set -euo pipefail
need=()
command -v emcc >/dev/null 2>&1 || need+=(emscripten)
command -v chromium >/dev/null 2>&1 || need+=(chromium)
python3 -c 'import websocket' 2>/dev/null || need+=(python3-websocket)
command -v dpkg-source >/dev/null 2>&1 || need+=(dpkg-dev)
if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  cat >/etc/apt/sources.list.d/citydrive-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  updated=0
else
  updated=1
fi
if [ ${#need[@]} -gt 0 ] || [ "$updated" = 0 ]; then
  apt-get update -qq
fi
if [ ${#need[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
