#!/usr/bin/env bash
# Builds the game and measures its frame lengths and processor use on a virtual X server, then the
# tools' speed; status 1 when a figure misses its target.
. "$(dirname "$0")/lib.sh"
install_deps
configure build
build build play keyhop_e2e_probe keyhop_e2e_bare
status=0
timeout 1200 python3 tests/e2e/keyhop_e2e.py --game-dir build/game --probe build/tests/keyhop_e2e_probe \
  --bare build/tests/keyhop_e2e_bare measure ||
  status=1

# The assist speed at 50 %: the same frame log, each frame twice as long.
timeout 300 python3 tests/e2e/keyhop_e2e.py --game-dir build/game --probe build/tests/keyhop_e2e_probe measure_speed ||
  status=1

# The runner and the replay finder.
scripts/measure-tools.sh build || status=1
exit $status
