#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with; installs nothing when all are present.
# `install-deps.sh fuzz` also installs what the fuzz targets build with (clang and its libFuzzer runtime);
# `install-deps.sh web` the web build's toolchain (emcc, a browser for its tests, the tools to unpack Debian's
# source packages) and a source entry beside each of the machine's own package entries, so `apt-get source` works.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config libtsan2
  clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libbullet-dev
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev
  libopenal-dev libsndfile1-dev
  libspdlog-dev libfmt-dev nlohmann-json3-dev libcli11-dev libstb-dev
  fonts-dejavu-core fonts-noto-color-emoji fonts-material-design-icons-iconfont
  xvfb xauth libgl1-mesa-dri libegl-mesa0
)
for group in "$@"; do
  case "$group" in
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    web) packages+=(emscripten node-acorn chromium dpkg-dev xz-utils nodejs python3) ;;
    *) echo "install-deps.sh: unknown group '$group' (known: fuzz, web)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ "$(id -u)" -eq 0 ]; then
  asRoot=()
else
  asRoot=(sudo)
fi

# The web build unpacks Debian's source packages: give every package entry of this machine a source twin
# (same places, same suites), once.
sourcesFile=/etc/apt/sources.list.d/village-sources.sources
needSources=no
for group in "$@"; do [ "$group" = web ] && needSources=yes; done
if [ "$needSources" = yes ] && ! grep -rqs -E '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  {
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] && sed -n 's/^Types: deb$/Types: deb-src/; p' "$file" && echo
    done
  } | "${asRoot[@]}" tee "$sourcesFile" >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${asRoot[@]}" tee /etc/apt/sources.list.d/village-sources.list >/dev/null
  fi
  "${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
fi

[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
"${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
