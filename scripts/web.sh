#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL2) from the same sources and content, and serves it.
#   scripts/web.sh           install the web toolchain if missing, build into build/web/site
#   scripts/web.sh serve     build, then serve build/web/site on http://localhost:${PORT:-8080}
# The C libraries the game links (SDL2, FreeType, SDL2_ttf, Bullet) are built with emcc from Debian's own source
# packages, once, into a cache keyed by their source versions (${XDG_CACHE_HOME:-~/.cache}/village-web), so a
# second build only compiles the game. Emscripten's own ports would download from the internet: not used.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
command=${1:-build}

scripts/install-deps.sh web
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)

# Debian source packages whose emcc builds the game links; the versions key the cache.
sourcePackages=(libsdl2 freetype libsdl2-ttf bullet benchmark)

sourceVersion() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'; }

cacheKey=""
for package in "${sourcePackages[@]}"; do
  version=$(sourceVersion "$package")
  if [ -z "$version" ]; then
    echo "web.sh: no source package '$package' is known to apt (install-deps.sh web adds the source entries)" >&2
    exit 1
  fi
  cacheKey="$cacheKey$package=$version;"
done
cacheRoot=${XDG_CACHE_HOME:-$HOME/.cache}/village-web
keyHash=$(printf '%s emcc=%s' "$cacheKey" "$(emcc -dumpversion)" | sha256sum | cut -c1-16)
prefix=$cacheRoot/$keyHash
sources=$cacheRoot/sources

fetchSource() {  # package -> prints the unpacked folder
  local package=$1 version folder
  version=$(sourceVersion "$package")
  folder=$(find "$sources" -maxdepth 1 -type d -name "${package}-${version%%-*}" -print -quit 2>/dev/null || true)
  if [ -z "$folder" ]; then
    mkdir -p "$sources"
    (cd "$sources" && apt-get source --download-only "$package=$version" >/dev/null 2>&1 &&
      dpkg-source -x --no-check "${package}_${version#*:}.dsc" >/dev/null)
    folder=$(find "$sources" -maxdepth 1 -type d -name "${package}-${version%%-*}*" -print -quit)
  fi
  echo "$folder"
}

buildLibrary() {  # package, cmake flags...
  local package=$1
  shift
  local folder
  folder=$(fetchSource "$package")
  echo "== web: building $package ($(basename "$folder")) with emcc"
  emcmake cmake -S "$folder" -B "$folder/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$folder/build-web.log" 2>&1 ||
    { tail -20 "$folder/build-web.log"; exit 1; }
  cmake --build "$folder/build-web" --parallel "$jobs" >>"$folder/build-web.log" 2>&1 ||
    { tail -20 "$folder/build-web.log"; exit 1; }
  cmake --install "$folder/build-web" >>"$folder/build-web.log" 2>&1
}

if [ ! -f "$prefix/.complete" ]; then
  rm -rf "$prefix"
  buildLibrary libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  buildLibrary freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  buildLibrary libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  buildLibrary bullet -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  # Google Benchmark, for the wheel-model benchmark run in the browser beside the desktop's.
  buildLibrary benchmark -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DGIT_VERSION=0.0.0
  printf '%s\n' "$cacheKey" >"$prefix/.complete"
fi

# The generated sounds come from the desktop build's generator.
if [ ! -f build/release/assets/sounds/engine_loop.wav ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target game_sounds --parallel "$jobs"
fi

echo "== web: building the game"
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DVILLAGE_WEB_PREFIX="$prefix" \
  -DVILLAGE_SOUND_DIR="$root/build/release/assets/sounds" >build/web-configure.log 2>&1 ||
  { tail -30 build/web-configure.log; exit 1; }
cmake --build build/web --target village wheel_bench --parallel "$jobs"

site=build/web/site
mkdir -p "$site"
cp build/web/bin/village.js build/web/bin/village.wasm build/web/bin/village.data "$site/"
cp web/index.html web/village-page.js web/wheel-bench.html "$site/"
cp build/web/bin/wheel_bench.js build/web/bin/wheel_bench.wasm "$site/"
wasm=$(stat -c %s "$site/village.wasm")
data=$(stat -c %s "$site/village.data")
js=$(stat -c %s "$site/village.js")
gz=$(cat "$site/village.wasm" | gzip -9 | wc -c)
gzData=$(cat "$site/village.data" | gzip -9 | wc -c)
gzJs=$(cat "$site/village.js" | gzip -9 | wc -c)
printf 'web: village.wasm %d bytes (%d gzip), village.data %d bytes (%d gzip), village.js %d bytes (%d gzip)\n' \
  "$wasm" "$gz" "$data" "$gzData" "$js" "$gzJs"
printf 'web: transfer before the menu %.1f MB (%.1f MB gzip)\n' \
  "$(awk "BEGIN {print ($wasm+$data+$js)/1e6}")" "$(awk "BEGIN {print ($gz+$gzData+$gzJs)/1e6}")"

if [ "$command" = serve ]; then
  port=${PORT:-8080}
  echo "== web: serving $site on http://localhost:$port (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
