#!/usr/bin/env bash
# Builds the Debian package from the files git tracks, as they stand, in a copy of its own; checks it with
# lintian and prints where the .deb is: build-deb/keyhop_VERSION_ARCH.deb. scripts/install-deps.sh brings
# the packaging tools and the build dependencies with everything else. Two runs on the same files give the
# same .deb byte for byte, wherever and whenever they run.
. "$(dirname "$0")/lib.sh"
install_deps
# A build dependency of debian/control that install-deps.sh lacks is named here, not installed aside.
dpkg-checkbuilddeps || {
  echo "package.sh: scripts/install-deps.sh lacks a build dependency of debian/control" >&2
  exit 1
}

version=$(dpkg-parsechangelog -SVersion)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
out=build-deb
src=$out/keyhop-$version
rm -rf "$out"
mkdir -p "$src"
# Only the files git tracks, as they stand: no build folder, and no scratch level or other file lying
# untracked in the checkout, goes in.
git ls-files -z --cached |
  while IFS= read -r -d '' f; do [ ! -e "$f" ] || printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$src"

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$keyhop_jobs}"
(cd "$src" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log"; echo
  echo "package.sh: the package build failed; the whole log is $out/build.log" >&2
  exit 1
}
deb=$out/keyhop_${version}_${arch}.deb
# lintian leaves caches of its own in the temporary folder; they go with a folder of this run's.
lint_tmp=$(mktemp -d)
TMPDIR=$lint_tmp lintian --info "$out/keyhop_${version}_${arch}.changes" || { rm -rf "$lint_tmp"; exit 1; }
rm -rf "$lint_tmp"
echo "$deb"
