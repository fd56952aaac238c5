#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, Bullet, SQLite, ImGui) from Debian's
# source packages with emscripten, once, into DIR (default build-web/third_party). A library
# already installed there is not built again; delete its stamp in DIR/stamps to rebuild it.
#   tools/web/build-third-party.sh [DIR] [JOBS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(realpath -m "${1:-$root/build-web/third_party}")
jobs=${2:-4}
src=$dir/src
prefix=$dir/prefix
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$dir/stamps"
export NODE_PATH=/usr/share/nodejs

fetch() {  # fetch SOURCE-PACKAGE: unpacks it once under src/, prints its folder
  local pkg=$1
  local found
  found=$(find "$src/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -1)
  if [ -z "$found" ]; then
    mkdir -p "$src/$pkg"
    (cd "$src/$pkg" && apt-get source -qq "$pkg" >"$src/$pkg.fetch.log" 2>&1) ||
      { cat "$src/$pkg.fetch.log" >&2; exit 1; }
    found=$(find "$src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)
  fi
  echo "$found"
}

stamp() { [ -f "$dir/stamps/$1" ]; }
done_() { touch "$dir/stamps/$1"; echo "third-party: $1 ready"; }

# Header-only libraries: the system's own headers, seen through links so that nothing else
# from /usr/include reaches the browser build.
for h in nlohmann spdlog fmt glm tweeny stb; do
  [ -e "$prefix/include/$h" ] || ln -s "/usr/include/$h" "$prefix/include/$h"
done

build_sdl2() {
  stamp sdl2 && return
  local s
  s=$(fetch libsdl2)
  emcmake cmake -S "$s" -B "$dir/build/sdl2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    >"$dir/build/sdl2.log" 2>&1 || { tail -30 "$dir/build/sdl2.log"; exit 1; }
  cmake --build "$dir/build/sdl2" -j"$jobs" >>"$dir/build/sdl2.log" 2>&1 &&
    cmake --install "$dir/build/sdl2" >>"$dir/build/sdl2.log" 2>&1 || { tail -30 "$dir/build/sdl2.log"; exit 1; }
  done_ sdl2
}

build_bullet() {
  stamp bullet && return
  local s
  s=$(fetch bullet)
  mkdir -p "$dir/build"
  emcmake cmake -S "$s" -B "$dir/build/bullet" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    >"$dir/build/bullet.log" 2>&1 || { tail -30 "$dir/build/bullet.log"; exit 1; }
  cmake --build "$dir/build/bullet" -j"$jobs" --target LinearMath BulletCollision BulletDynamics \
    >>"$dir/build/bullet.log" 2>&1 || { tail -30 "$dir/build/bullet.log"; exit 1; }
  mkdir -p "$prefix/include/bullet"
  (cd "$s/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  find "$dir/build/bullet/src" -name 'lib*.a' -exec cp {} "$prefix/lib/" \;
  done_ bullet
}

build_sqlite() {
  stamp sqlite && return
  local s
  s=$(fetch sqlite3)
  # The source tree makes its single-file form with the host's compiler and tclsh.
  if [ ! -f "$dir/build/sqlite/sqlite3.c" ]; then
    mkdir -p "$dir/build/sqlite"
    (cd "$dir/build/sqlite" && "$s/configure" >config.log.txt 2>&1 && make -j"$jobs" sqlite3.c >make.log 2>&1) ||
      { tail -30 "$dir/build/sqlite/make.log" 2>/dev/null; exit 1; }
  fi
  # No WAL: the page's file system has no shared memory; the store falls back to a rollback journal.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -c "$dir/build/sqlite/sqlite3.c" -o "$dir/build/sqlite/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$dir/build/sqlite/sqlite3.o"
  cp "$dir/build/sqlite/sqlite3.h" "$prefix/include/"
  done_ sqlite
}

build_imgui() {
  stamp imgui && return
  stamp sdl2 || { echo "third-party: imgui needs SDL2 first" >&2; exit 1; }
  local s
  s=$(fetch imgui)
  local out=$dir/build/imgui
  mkdir -p "$out" "$prefix/include/backends"
  local objs=()
  for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
    local o=$out/$(basename "$f" .cpp).o
    em++ -O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$s" -I"$prefix/include/SDL2" -c "$s/$f" -o "$o"
    objs+=("$o")
  done
  emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
  cp "$s"/imgui.h "$s"/imconfig.h "$s"/imgui_internal.h "$s"/imstb_*.h "$prefix/include/"
  cp "$s"/backends/imgui_impl_sdl.h "$s"/backends/imgui_impl_opengl3.h "$s"/backends/imgui_impl_opengl3_loader.h "$prefix/include/backends/" 2>/dev/null ||
    cp "$s"/backends/imgui_impl_sdl.h "$s"/backends/imgui_impl_opengl3.h "$prefix/include/backends/"
  done_ imgui
}

build_stb() {
  stamp stb && return
  # Debian compiles stb_image into libstb; the page gets the same from the header.
  mkdir -p "$dir/build/stb"
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n' >"$dir/build/stb/stb_image.c"
  emcc -O2 -I/usr/include/stb -c "$dir/build/stb/stb_image.c" -o "$dir/build/stb/stb_image.o"
  emar rcs "$prefix/lib/libstb.a" "$dir/build/stb/stb_image.o"
  done_ stb
}

mkdir -p "$dir/build"
# The slow one (SDL2's configure checks) beside the others.
build_sdl2 &
sdl=$!
build_bullet
build_sqlite
build_stb
wait $sdl
build_imgui
echo "third-party: all in $prefix"
