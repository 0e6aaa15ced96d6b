#!/usr/bin/env bash
# The Debian package from end to end: built by scripts/package.sh, which fails on any lintian error;
# every file `cmake --install` installs found in it; everything the build found on the machine brought
# by its build dependencies; its metadata and desktop entry valid; one version everywhere; a manual page
# for every program, each rendered without a warning; its unpacked tree played through the launcher,
# and every shipped level won there by its shipped replay; and a second build, from a copy of the tracked
# files in another folder a little later, with a scratch level lying untracked in it, byte for byte the
# same package.
# BUILD is a build folder of the test suite, for the end-to-end probe.
#
#     tests/package/check-package.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
failed=0
fail() {
  echo "check-package: $*" >&2
  failed=1
}

# Through the inherited standard error: opening /dev/stderr anew would cut short a log file it is sent to.
deb=$(scripts/package.sh | tee >(cat >&2) | tail -n 1)
version=$(dpkg-parsechangelog -SVersion)
obj=build-deb/keyhop-$version/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
work=$(mktemp -d)
root=$work/root
dpkg-deb -x "$deb" "$root"

# What cmake --install puts in the tree, against what the package holds. dh_compress gzips the manual
# pages; the package's own rules may move a file and leave a link in its place; besides those, only the
# package's documentation is added.
DESTDIR=$work/installed cmake --install "$obj" >/dev/null
(cd "$work/installed" && find . ! -type d | sort) >"$work/installed.list"
dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//; s/ -> .*//' | grep -v '/$' | sort >"$work/package.list"
sed -E 's|^(\./usr/share/man/.*)$|\1.gz|' "$work/installed.list" | sort >"$work/expected.list"
missing=$(comm -23 "$work/expected.list" "$work/package.list")
[ -z "$missing" ] || fail "installed by cmake --install but not in the package:"$'\n'"$missing"
moved=$(while read -r p; do
  if [ -L "$root/$p" ]; then realpath -m --relative-to="$root" "$root/$p" | sed 's|^|./|'; fi
done <"$work/expected.list" | sort)
extra=$(comm -13 "$work/expected.list" "$work/package.list" | comm -23 - <(echo "$moved") |
  grep -v '^\./usr/share/doc/keyhop/' || true)
[ -z "$extra" ] || fail "in the package but not installed by cmake --install:"$'\n'"$extra"
while read -r p; do
  if [ -L "$root/$p" ] && [ ! -e "$root/$p" ]; then fail "$p is a link to nothing"; fi
done <"$work/expected.list"

# Every program and library the package's configuration found comes with debian/control's build
# dependencies (or with what they depend on), so the package builds on a machine that has only those.
build_deps=$(perl -MDpkg::Control::Info -e \
  'print Dpkg::Control::Info->new("debian/control")->get_source->{"Build-Depends"}' |
  tr ',|' '\n\n' | sed -E 's/[(<[].*//; s/:[a-z]+//' | awk '{print $1}' | sed 's/^debhelper-compat$/debhelper/')
# shellcheck disable=SC2086
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances build-essential $build_deps 2>/dev/null | grep -E '^[a-z0-9]' | sort -u >"$work/build-deps.list"
while read -r found; do
  owners=$(dpkg -S "$found" 2>/dev/null || dpkg -S "$(readlink -f "$found")" 2>/dev/null) || continue
  brought=0
  for owner in $(echo "${owners%%: *}" | tr ',' ' '); do
    grep -qx "${owner%%:*}" "$work/build-deps.list" && brought=1
  done
  [ "$brought" -eq 1 ] || fail "the build uses $found, from ${owners%%: *}, which Build-Depends do not bring"
done < <(sed -nE 's/^[^#:]+:FILEPATH=(\/.+)$/\1/p' "$obj/CMakeCache.txt")

# The software centres' metadata and the desktop entry.
shopt -s nullglob
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
desktop=("$root"/usr/share/applications/*.desktop)
[ ${#metainfo[@]} -eq 1 ] || fail "expected one metainfo file, found ${#metainfo[@]}"
[ ${#desktop[@]} -ge 1 ] || fail "no desktop entry"
for f in "${metainfo[@]}"; do
  appstreamcli validate "$f" >/dev/null || fail "$f is not valid, or names an address that cannot be fetched"
  appstreamcli validate --no-net "$f" >/dev/null || fail "$f is not valid"
done
# A homepage in the package's control file only where the metadata has the same one.
homepage=$(sed -n 's/^Homepage: *//p' debian/control)
site=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "${metainfo[0]}")
[ "$homepage" = "$site" ] || fail "debian/control's Homepage '$homepage' is not the metadata's homepage '$site'"
for f in "${desktop[@]}"; do desktop-file-validate "$f" || fail "$f is not valid"; done

# One version: the project's, in the package, the program, the metadata and every manual page.
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$obj/CMakeCache.txt")
for p in "$root"/usr/games/*; do
  name=$(basename "$p")
  shown=$(timeout 30 "$p" --version) || fail "$name --version failed"
  [ "$shown" = "$name $project_version" ] || fail "$name --version says '$shown', the project is $project_version"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$project_version" ] ||
  fail "the package is version $(dpkg-deb -f "$deb" Version), the project $project_version"
for f in "${metainfo[@]}"; do
  grep -q "<release version=\"$project_version\"" "$f" || fail "$f has no release $project_version"
done

# A manual page for every program, each naming the version and rendered without a warning.
programs=("$root"/usr/games/*)
[ ${#programs[@]} -ge 1 ] || fail "no program in /usr/games"
for p in "${programs[@]}"; do
  [ -f "$root/usr/share/man/man6/$(basename "$p").6.gz" ] || fail "no manual page for $(basename "$p")"
done
for page in "$root"/usr/share/man/man6/*; do
  zcat "$page" | grep -q "^\.TH .*\"keyhop $project_version\"" || fail "$page does not name $project_version"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man cannot render $page"
  [ -z "$warnings" ] || fail "$page renders with warnings:"$'\n'"$warnings"
done

# The unpacked tree plays: the launcher opens the selector on the shipped levels, and the first one plays.
python3 tests/e2e/keyhop_e2e.py --game-dir "$root/usr/lib/games/keyhop" --probe "$build/tests/keyhop_e2e_probe" \
  --launcher "$root/usr/games/keyhop" installed || fail "the unpacked tree does not play"

# The shipped replays lie beside the levels: each level is won by its own, the campaign reaches its end.
levels=$root/usr/share/games/keyhop
for rep in "$levels"/replays/*.rep; do
  name=$(basename "$rep" .rep)
  level=$name.maz expected=won
  [ "$name" != campaign ] || level=campaign.cpn expected=end
  outcome=$(cd "$levels" && timeout 120 "$root/usr/games/keyhop-replay" "$level" "replays/$name.rep" |
    sed -n 's/^outcome: //p') || true
  [ "$outcome" = "$expected" ] || fail "the installed replays/$name.rep gives '$outcome' on $level, not $expected"
done
[ -f "$levels/replays/01-steps.rep" ] || fail "the package holds no replay of 01-steps"

# The same package again, from the tracked files copied into a repository of their own elsewhere, with an
# untracked level and replay lying in it: byte for byte the same .deb, the datafiles included.
copy=$work/elsewhere/keyhop
mkdir -p "$copy"
git ls-files -z --cached | while IFS= read -r -d '' f; do [ ! -e "$f" ] || printf '%s\0' "$f"; done |
  tar --null -T - -cf - | tar -xf - -C "$copy"
(cd "$copy" && git init -q && git add -A &&
  git -c user.name=check -c user.email=check@invalid commit -qm copy)
cp "$copy/levels/01-steps.lvl" "$copy/levels/scratch.lvl"
cp "$copy/levels/replays/01-steps.rep" "$copy/levels/replays/scratch.rep"
if ! again=$("$copy/scripts/package.sh" 2>&1 | tail -n 1); then
  fail "the second build, in $copy, failed: $again"
elif ! cmp -s "$deb" "$copy/$again"; then
  fail "a second build gives another package: $(sha256sum "$deb" "$copy/$again" | tr '\n' ' ')"
  dpkg-deb -x "$copy/$again" "$work/again"
  differing=$(diff <(cd "$root" && find . -type f -exec sha256sum {} + | sort -k 2) \
    <(cd "$work/again" && find . -type f -exec sha256sum {} + | sort -k 2) |
    sed -n 's/^[<>] [0-9a-f]* *//p' | sort -u || true)
  fail "files that differ or are only in one: "$'\n'"$differing"
else
  echo "check-package: two builds give the same package, sha256 $(sha256sum <"$deb" | cut -d ' ' -f 1)"
fi

if [ "$failed" -ne 0 ]; then
  echo "check-package: FAILED (files kept in $work)" >&2
  exit 1
fi
rm -rf "$work"
echo "check-package: passed ($deb)"
