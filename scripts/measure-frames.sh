#!/usr/bin/env bash
# Builds the game and measures its frame lengths and processor use on a virtual X server.
. "$(dirname "$0")/lib.sh"
install_deps
configure build
build build play keyhop_e2e_probe
timeout 1200 python3 tests/e2e/keyhop_e2e.py --game-dir build/game --probe build/tests/keyhop_e2e_probe measure

# The assist speed at 50 %: the same frame log, each frame twice as long.
exec timeout 300 python3 tests/e2e/keyhop_e2e.py --game-dir build/game --probe build/tests/keyhop_e2e_probe measure_speed
