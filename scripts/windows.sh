#!/usr/bin/env bash
# Builds keyhop for 64-bit Windows on this machine, from Debian's packages alone: the library from its
# Debian source package with the patches of packaging/windows/patches, keyhop.exe and the level tools as
# programs that need only the system's DLLs, the unit suite (keyhop_tests.exe), and from those and the
# datafiles and levels built for Linux a zip and an installer:
#
#     build-windows/keyhop-VERSION-windows-x86_64.zip
#     build-windows/keyhop-VERSION-windows-x86_64-setup.exe
#
# Two runs on the same files give the same zip and installer byte for byte. The library is kept in the
# build folder and built again only when its source, its patches or the toolchain change.
#
#     scripts/windows.sh            everything; the zip's and the installer's paths are the last two lines
#     scripts/windows.sh programs   the library, the programs and the unit suite, in build-windows/keyhop
. "$(dirname "$0")/lib.sh"
what=${1:-all}
case $what in
  all | programs) ;;
  *)
    echo "usage: scripts/windows.sh [programs]" >&2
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
jobs=$keyhop_jobs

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

# The game, its tools and the unit suite for Windows, built as the Linux build is (the same optimisation,
# so that both play alike), stripped of what only a debugger reads and of the build's own paths.
build_programs() {
  local dir=$out/keyhop
  configure "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKEYHOP_ALLEGRO_PREFIX="$PWD/$out/allegro/prefix" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$PWD=keyhop"
  build "$dir"
  # The unit suite finds the datafiles and levels beside the programs, as the game does.
  cp build/game/tolvi2.dat build/game/keyhop-sound.dat build/game/*.maz build/game/*.par build/game/*.cpn "$dir/game/"
}

# The datafiles and the levels, built on Linux: they are the same files on Windows.
build_linux_data() {
  configure build
  build build datafile sound_datafile levels
}

# The folder that becomes the zip and the installer: the programs, the datafiles, the levels and their
# replays, the licence and the players' README, both with Windows' line ends.
stage() {
  local dir=$out/stage/keyhop-$version
  rm -rf "$out/stage"
  mkdir -p "$dir/replays"
  local program
  for program in keyhop keyhop-level keyhop-replay keyhop-solve; do
    cp "$out/keyhop/game/$program.exe" "$dir/"
  done
  cp build/game/tolvi2.dat build/game/keyhop-sound.dat "$dir/"
  local level
  for level in levels/*.lvl; do
    level=$(basename "$level" .lvl)
    cp "build/game/$level.maz" "$dir/"
    # The par the winning screen shows, where the level has one.
    [ ! -f "build/game/$level.par" ] || cp "build/game/$level.par" "$dir/"
  done
  cp levels/*.cpn "$dir/"
  cp levels/replays/*.rep levels/replays/*.way "$dir/replays/"
  sed 's/$/\r/' LICENSE >"$dir/LICENSE.txt"
  sed 's/$/\r/' packaging/windows/README.txt >"$dir/README.txt"
  staged=$dir
}

make_zip() {
  zip=$out/keyhop-$version-windows-x86_64.zip
  python3 packaging/windows/make_zip.py "$staged" "$zip" "$release_date"
}

# The installer, from an include of the staged files made here in their order, with the Delete lines
# that take them away again.
make_installer() {
  local files=$out/stage/files.nsh rel
  {
    echo '!ifdef INSTALL_FILES'
    echo 'SetOutPath "$INSTDIR"'
    (cd "$staged" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while read -r rel; do
      echo "File \"$PWD/$staged/${rel#./}\""
    done
    echo 'SetOutPath "$INSTDIR\replays"'
    (cd "$staged" && find replays -type f | LC_ALL=C sort) | while read -r rel; do
      echo "File \"$PWD/$staged/$rel\""
    done
    echo 'SetOutPath "$INSTDIR"'
    echo '!endif'
    echo '!ifdef UNINSTALL_FILES'
    (cd "$staged" && find . -type f | LC_ALL=C sort) | while read -r rel; do
      rel=${rel#./}
      echo "Delete \"\$INSTDIR\\${rel//\//\\}\""
    done
    echo '!endif'
  } >"$files"
  installer=$out/keyhop-$version-windows-x86_64-setup.exe
  makensis -V2 -DVERSION="$version" -DFILES="$PWD/$files" -DOUTFILE="$PWD/$installer" \
    packaging/windows/keyhop.nsi >"$out/stage/makensis.log" 2>&1 || {
    cat "$out/stage/makensis.log"
    exit 1
  }
}

build_linux_data
build_programs
[ "$what" = programs ] && exit 0
stage
make_zip
make_installer
echo "$zip"
echo "$installer"
