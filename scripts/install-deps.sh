#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  desktop-file-utils shared-mime-info
  liballegro4-dev
  libpng-dev tiled
  libx11-dev
  libxext-dev
  libasound2-dev
  libgtest-dev
  xvfb xdotool x11-utils x11-apps x11-xserver-utils imagemagick python3 time
  clang libclang-rt-dev libbenchmark-dev valgrind
  scdoc dpkg-dev debhelper lintian appstream man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
