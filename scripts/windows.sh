#!/usr/bin/env bash
# Builds keyhop for 64-bit Windows on this machine, from Debian's packages alone. So far: the library from
# its Debian source package with the patches of packaging/windows/patches, static, under
# build-windows/allegro/prefix. It is kept in the build folder and built again only when its source, its
# patches or the toolchain change.
#
#     scripts/windows.sh library
. "$(dirname "$0")/lib.sh"
what=${1:-library}
case $what in
  library) ;;
  *)
    echo "usage: scripts/windows.sh [library]" >&2
    exit 2
    ;;
esac

# The Linux build's packages, and those of the cross-build and of its tests under Wine.
install_deps
install_missing gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  mingw-w64-x86-64-dev googletest wine64 nsis openbox

out=build-windows
mkdir -p "$out"
version=$(sed -nE 's/^project\(keyhop VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
release_date=$(sed -nE 's/^set\(KEYHOP_RELEASE_DATE ([0-9-]+)\)/\1/p' CMakeLists.txt)
toolchain=$PWD/cmake/mingw-w64.cmake
jobs=$(nproc)

# The library's source package, fetched from the machine's own Debian mirror. A fresh machine has no
# deb-src entry, without which apt-get source refuses: one is added, naming what the machine's deb entries
# name. Only the upstream tarball is needed; the mirror may lack the Debian part, which apt-get then
# reports as a failure, so the tarball is checked against the source package's own checksum instead.
fetch_library_source() {
  local dir=$out/source
  mkdir -p "$dir"
  if ! ls "$dir"/allegro4.4_*.dsc >/dev/null 2>&1 || ! check_library_source "$dir"; then
    if ! apt-get source --print-uris allegro4.4 >/dev/null 2>&1; then
      local sudo=""
      [ "$(id -u)" -ne 0 ] && sudo="sudo"
      echo "Adding a deb-src entry beside the machine's deb entries"
      python3 scripts/deb-src.py | $sudo tee /etc/apt/sources.list.d/keyhop-deb-src.sources >/dev/null
      $sudo apt-get update -qq
    fi
    (cd "$dir" && apt-get source --download-only allegro4.4 >/dev/null 2>&1) || true
    check_library_source "$dir" || {
      echo "windows.sh: apt-get source allegro4.4 gave no upstream tarball that matches its .dsc" >&2
      exit 1
    }
  fi
}

# check_library_source DIR: the upstream tarball in DIR has the SHA-256 sum that its .dsc names.
check_library_source() {
  local dir=$1 dsc sum name
  dsc=$(ls "$dir"/allegro4.4_*.dsc | tail -n 1)
  read -r sum name < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "$dsc" | awk '$3 ~ /\.orig\.tar\./ {print $1, $3}')
  [ -n "${name:-}" ] && [ -f "$dir/$name" ] && echo "$sum  $dir/$name" | sha256sum -c --quiet - >/dev/null 2>&1 &&
    library_tarball=$dir/$name
}

# The static library, with its headers, under $out/allegro/prefix: built again only when the stamp of
# its tarball, patches, toolchain and options differs from the one kept beside it.
library_options=(-DSHARED=off -DWANT_ALLEGROGL=off -DWANT_LOADPNG=off -DWANT_LOGG=off -DWANT_JPGALLEG=off
  -DWANT_EXAMPLES=off -DWANT_TOOLS=off -DWANT_TESTS=off -DWANT_DOCS=off)
build_library() {
  local dir=$out/allegro stamp
  stamp=$( (sha256sum "$library_tarball" packaging/windows/patches/*.patch "$toolchain" | cut -d' ' -f1
    echo "${library_options[*]}") | sha256sum | cut -d' ' -f1)
  if [ -f "$dir/prefix/lib/liballeg.a" ] && [ "$(cat "$dir/stamp" 2>/dev/null)" = "$stamp" ]; then
    return
  fi
  echo "Building the library for Windows"
  rm -rf "$dir"
  mkdir -p "$dir/src"
  tar -xzf "$library_tarball" -C "$dir/src" --strip-components=1 --no-same-owner
  local patch
  for patch in packaging/windows/patches/*.patch; do
    patch -d "$dir/src" -p1 --quiet --no-backup-if-mismatch <"$patch"
  done
  # Its paths left out of what it builds, so that the programs do not depend on where it was built.
  cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$PWD/$dir/src=allegro" -DCMAKE_INSTALL_PREFIX="$PWD/$dir/prefix" \
    "${library_options[@]}" >"$dir/configure.log" 2>&1 || {
    tail -n 20 "$dir/configure.log"
    exit 1
  }
  cmake --build "$dir/build" -j "$jobs" >"$dir/build.log" 2>&1 || {
    tail -n 40 "$dir/build.log"
    exit 1
  }
  cmake --install "$dir/build" >/dev/null
  echo "$stamp" >"$dir/stamp"
}

fetch_library_source
build_library
