#!/usr/bin/env bash
# Installs the Debian packages the game, its tools and its tests need, when any is missing.
. "$(dirname "$0")/lib.sh"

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
  openbox wmctrl
  clang clang-format libclang-rt-dev libbenchmark-dev valgrind
  scdoc dpkg-dev debhelper lintian appstream man-db
)

install_missing "${packages[@]}"
