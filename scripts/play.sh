#!/usr/bin/env bash
# Installs what is missing, builds the game with its datafiles, levels and level tools (not the tests:
# scripts/test.sh builds those) and starts it; arguments go to the game.
. "$(dirname "$0")/lib.sh"
install_deps
configure build
build build play
exec build/game/keyhop "$@"
