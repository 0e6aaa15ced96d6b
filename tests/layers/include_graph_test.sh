#!/usr/bin/env bash
# scripts/include-graph.sh passes on the project's own sources and fails, naming the line, on a copy
# with an upward include planted in the world and a library header planted in the player.
set -euo pipefail
project=$1
script=$project/scripts/include-graph.sh
"$script" "$project" >/dev/null

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$project/CMakeLists.txt" "$copy/"
cp -r "$project/src" "$copy/src"
echo '#include "player/player.h"' >>"$copy/src/world/level.cpp"
echo '#include <allegro.h>' >>"$copy/src/player/jump.cpp"
status=0
out=$("$script" "$copy" 2>/dev/null) || status=$?
level_line=$(wc -l <"$copy/src/world/level.cpp")
jump_line=$(wc -l <"$copy/src/player/jump.cpp")
expect() {
  if ! grep -qxF "$1" <<<"$out"; then
    echo "missing from the graph's output: $1" >&2
    echo "$out" >&2
    exit 1
  fi
}
[ "$status" -eq 1 ] || { echo "the planted includes gave status $status, not 1" >&2; exit 1; }
expect "src/world/level.cpp:$level_line: world includes player/player.h, a layer above it"
expect "src/player/jump.cpp:$jump_line: player includes the library header <allegro.h>"
expect "world -> player: 1"
