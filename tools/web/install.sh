#!/usr/bin/env bash
# Installs the browser build's toolchain from Debian: emscripten, the browsers the page tests run in
# (Chromium; WebKitGTK's MiniBrowser with its WebDriver, under Xvfb), the DevTools client, the tools that unpack and prepare the third-party source packages
# (dpkg-dev; tcl makes SQLite's single-file source), and the deb-src line they come from.
# Quiet and quick when everything is present; works as root or through sudo on a clean Debian 12.
set -euo pipefail
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
need=()
command -v emcc >/dev/null 2>&1 || need+=(emscripten)
command -v chromium >/dev/null 2>&1 || need+=(chromium)
command -v WebKitWebDriver >/dev/null 2>&1 || need+=(webkit2gtk-driver)
command -v Xvfb >/dev/null 2>&1 || need+=(xvfb)
# The tests run Debian's own python (a python3 earlier in PATH may lack the module).
/usr/bin/python3 -c 'import websocket' 2>/dev/null || need+=(python3-websocket)
command -v dpkg-source >/dev/null 2>&1 || need+=(dpkg-dev)
command -v tclsh >/dev/null 2>&1 || need+=(tcl)
# Debian 12 lists its archive in deb822 files ("Types: deb deb-src") or in sources.list.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/citydrive-src.sources >/dev/null <<'SRC'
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
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
fi
