#!/usr/bin/env bash
# Builds the game and measures its frame lengths and processor use on a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
exec timeout 1200 python3 tests/e2e/keyhop_e2e.py --game-dir build/game --probe build/tests/keyhop_e2e_probe measure
