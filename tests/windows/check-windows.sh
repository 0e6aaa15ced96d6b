#!/usr/bin/env bash
# keyhop for Windows from end to end: scripts/windows.sh builds the programs, the unit suite, the zip and
# the installer; a second build from an empty programs folder gives the same zip and installer byte for
# byte; keyhop.exe stays within 5 MB; then the unit suite, the shipped replays, the game itself and the
# installer under Wine (tests/windows/wine_tests.py). One line a test, "windows NAME: passed" or
# "windows NAME: failed" and Wine's "wine NAME: ..."; Wine's own skip line where it cannot run. BUILD is
# the Linux build folder, for the probe of the screen, the Linux runner and the Linux game.
#
#     tests/windows/check-windows.sh [BUILD]
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
most_bytes=$((5 * 1024 * 1024))
failed=0
report() {
  if [ "$2" -eq 0 ]; then
    echo "windows $1: passed"
  else
    echo "windows $1: failed"
    failed=1
  fi
}
started=$(date +%s)

if ! made=$(scripts/windows.sh 2>&1); then
  echo "$made" | tail -n 40
  report "build" 1
  exit 1
fi
report "build" 0
zip=$(echo "$made" | tail -n 2 | head -n 1)
installer=$(echo "$made" | tail -n 1)
first=$(sha256sum "$zip" "$installer")
echo "$first"

rm -rf build-windows/keyhop build-windows/stage
again=1
if made=$(scripts/windows.sh 2>&1) && [ "$(sha256sum "$zip" "$installer")" = "$first" ]; then again=0; fi
[ "$again" -eq 0 ] || echo "$made" | tail -n 20
report "zip and installer the same at a second build" "$again"

size=$(stat -c %s build-windows/keyhop/game/keyhop.exe)
echo "windows keyhop.exe: $size bytes"
report "keyhop.exe within 5 MB" "$([ "$size" -le "$most_bytes" ] && echo 0 || echo 1)"
echo "windows build: $(($(date +%s) - started)) s"

python3 tests/windows/wine_tests.py --windows-dir build-windows/keyhop/game --game-dir "$build/game" \
  --probe "$build/tests/keyhop_e2e_probe" --replays levels/replays --runner "$build/game/keyhop-replay" \
  --linux-game "$build/game/keyhop" --closer "$build/tests/keyhop_e2e_close" --installer "$installer" ||
  failed=1
echo "windows: $(($(date +%s) - started)) s in all"
exit "$failed"
