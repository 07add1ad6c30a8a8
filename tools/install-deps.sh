#!/bin/sh
# Installs the Debian packages the project needs, only those that are missing.
# With --bench, also those only the benchmarks use.
set -e

PACKAGES="
cmake
ninja-build
g++
pkg-config
ccache
libgtest-dev
libgmock-dev
libsdl2-dev
libgl-dev
libx11-dev
libxrandr-dev
libgl1-mesa-dri
libpng-dev
libjpeg62-turbo-dev
libopenjp2-7-dev
libvorbis-dev
libogg-dev
vorbis-tools
zlib1g-dev
xvfb
xauth
libfreetype-dev
fonts-dejavu-core
lua5.1
"
# The treatment factory's physics (the minigames library only).
PACKAGES="$PACKAGES libbox2d-dev"
if [ "$1" = "--bench" ]; then
  # The benchmarks' framework; XML and route search compared with tinyxml2
  # and Boost Graph, the Lua speed programs with LuaJIT's interpreter, the
  # texture blur with Pillow's.
  PACKAGES="$PACKAGES libbenchmark-dev libtinyxml2-dev libboost-graph-dev luajit python3-pil"
fi

missing=""
for p in $PACKAGES; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing="$missing $p" ;;
  esac
done

if [ -z "$missing" ]; then
  exit 0
fi

echo "Installing:$missing"
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
