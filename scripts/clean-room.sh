#!/usr/bin/env bash
# Builds the Debian package in a fresh, minimal chroot of this machine's Debian release, with only
# build-essential and the package's Build-Depends, then installs it in a second fresh chroot, which gets
# only the package's Depends, and runs the installed tools there headless: every shipped level won by its
# shipped replay, a level built, a replay found for it and played. A missing dependency fails one of the
# two. Not part of scripts/test.sh: it fetches a few hundred MB from the machine's Debian mirror.
#
#     scripts/clean-room.sh [OUT]    # OUT (default build-clean-room) receives the .deb and the logs
. "$(dirname "$0")/lib.sh"
out=$(realpath -m "${1:-build-clean-room}")
install_missing mmdebstrap dpkg-dev
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# shellcheck source=/dev/null
. /etc/os-release
suite=${VERSION_CODENAME:?this machine names no Debian release}
# The chroots fetch from the machine's own apt sources, so they see the packages this machine sees.
mirrors=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$f" ] && mirrors+=("$f")
done
version=$(dpkg-parsechangelog -SVersion)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=keyhop_${version}_${arch}.deb

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The tracked files only, as scripts/package.sh packs them.
git ls-files -z --cached | while IFS= read -r -d '' f; do [ ! -e "$f" ] || printf '%s\0' "$f"; done |
  tar --null -T - -cf "$work/source.tar"

started=$SECONDS
# The hooks' $1 is the chroot, filled in by mmdebstrap: single quotes keep it for it.
# shellcheck disable=SC2016
# buildd: the essential packages, apt and build-essential; then apt-get build-dep reads debian/control
# and brings the Build-Depends, and nothing else.
$sudo mmdebstrap --variant=buildd --mode=root \
  --customize-hook='mkdir -p "$1/build/keyhop"' \
  --customize-hook="tar -xf '$work/source.tar' -C \"\$1/build/keyhop\"" \
  --customize-hook='chroot "$1" apt-get build-dep -y -q --no-install-recommends /build/keyhop' \
  --customize-hook='chroot "$1" sh -c "cd /build/keyhop && dpkg-buildpackage -us -uc -b"' \
  --customize-hook="cp \"\$1/build/$deb\" '$out/$deb'" \
  "$suite" /dev/null "${mirrors[@]}" >"$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log"
  echo "clean-room: the package does not build with only its Build-Depends; the log is $out/build.log" >&2
  exit 1
}
built=$SECONDS

# What the installed package must do without anything but its Depends, and without a display.
cat >"$work/run-installed.sh" <<'EOF'
#!/bin/sh
set -eu
export PATH=/usr/games:$PATH
keyhop --version
for tool in keyhop-level keyhop-replay keyhop-solve; do "$tool" --version; done
cd /usr/share/games/keyhop
for rep in replays/[0-9]*.rep; do
  level=$(basename "$rep" .rep).maz
  outcome=$(keyhop-replay "$level" "$rep" | sed -n 's/^outcome: //p')
  echo "$level: $outcome"
  [ "$outcome" = won ]
done
outcome=$(keyhop-replay campaign.cpn replays/campaign.rep | sed -n 's/^outcome: //p')
echo "campaign.cpn: $outcome"
[ "$outcome" = end ]
cd "$(mktemp -d)"
keyhop-level dump /usr/share/games/keyhop/01-steps.maz steps.lvl
keyhop-level build --strict steps.lvl steps.maz
keyhop-solve steps.maz /usr/share/games/keyhop/replays/01-steps.way >steps.rep 2>/dev/null
keyhop-replay steps.maz steps.rep | grep -x 'outcome: won'
EOF
chmod +x "$work/run-installed.sh"

# shellcheck disable=SC2016
# apt: the essential packages and apt alone; the package brings its Depends, without recommendations.
$sudo mmdebstrap --variant=apt --mode=root \
  --customize-hook="cp '$out/$deb' '$work/run-installed.sh' \"\$1/tmp/\"" \
  --customize-hook="chroot \"\$1\" apt-get install -y -q --no-install-recommends /tmp/$deb" \
  --customize-hook='chroot "$1" /tmp/run-installed.sh' \
  "$suite" /dev/null "${mirrors[@]}" >"$out/install.log" 2>&1 || {
  tail -n 40 "$out/install.log"
  echo "clean-room: the installed package fails with only its Depends; the log is $out/install.log" >&2
  exit 1
}
finished=$SECONDS

echo "clean-room: built in $((built - started)) s, installed and run in $((finished - built)) s;" \
  "no dependency was missing ($out/$deb)"
