#!/usr/bin/env bash
# Rewrites levels/replays/NAME.result, the golden result of every shipped replay, from the headless
# runner built in BUILD_DIR (default build), and levels/replays/NAME.par, the par of every shipped
# level, from the level tool's check. Only for a change of the rules or of the solver that an issue asks
# for: the suite compares every line of these files, and git diff shows what the change did.
#   scripts/update-golden.sh [BUILD_DIR]
. "$(dirname "$0")/lib.sh"
dir=${1:-build}
configure "$dir"
build "$dir" keyhop-replay keyhop-level datafile levels
for replay in levels/replays/*.rep; do
  name=$(basename "$replay" .rep)
  # NAME.rep plays the level NAME.lvl, built as NAME.maz, or else the campaign NAME.cpn.
  if [ -f "levels/$name.lvl" ]; then target=$dir/game/$name.maz; else target=$dir/game/$name.cpn; fi
  "$dir/game/keyhop-replay" "$target" "$replay" >"levels/replays/$name.result"
  echo "levels/replays/$name.result"
done
# The check writes its run and the par beside the level it is given: a copy, so the game's folder keeps
# only what the build puts there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for source in levels/*.lvl; do
  name=$(basename "$source" .lvl)
  cp "$dir/game/$name.maz" "$work/$name.maz"
  "$dir/game/keyhop-level" check "$work/$name.maz" >/dev/null
  cp "$work/$name.par" "levels/replays/$name.par"
  echo "levels/replays/$name.par"
done
git diff --stat -- levels/replays
