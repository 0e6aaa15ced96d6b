#!/usr/bin/env bash
# Rewrites levels/replays/NAME.result, the golden result of every shipped replay, from the headless
# runner built in BUILD_DIR (default build). Only for a change of the rules that an issue asks for: the
# suite compares every line of these files, and git diff shows what the change did.
#   scripts/update-golden.sh [BUILD_DIR]
. "$(dirname "$0")/lib.sh"
dir=${1:-build}
configure "$dir"
build "$dir" keyhop-replay datafile levels
for replay in levels/replays/*.rep; do
  name=$(basename "$replay" .rep)
  # NAME.rep plays the level NAME.lvl, built as NAME.maz, or else the campaign NAME.cpn.
  if [ -f "levels/$name.lvl" ]; then target=$dir/game/$name.maz; else target=$dir/game/$name.cpn; fi
  "$dir/game/keyhop-replay" "$target" "$replay" >"levels/replays/$name.result"
  echo "levels/replays/$name.result"
done
git diff --stat -- levels/replays
