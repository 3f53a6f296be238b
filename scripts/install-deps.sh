#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with; installs nothing when all are present.
# `install-deps.sh fuzz` also installs what the fuzz targets build with (clang and its libFuzzer runtime).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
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
    *) echo "install-deps.sh: unknown group '$group' (known: fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  asRoot=()
else
  asRoot=(sudo)
fi
echo "Installing: ${missing[*]}"
"${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
