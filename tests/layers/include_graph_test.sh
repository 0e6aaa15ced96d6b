#!/usr/bin/env bash
# scripts/include-graph.sh passes on the project's own sources and fails, naming the line, on a copy
# with an upward include planted in the world, a library header planted in the player and in the
# program, a system header planted in the run, and an X header in the drawing; the platform keeps its own.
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
echo '#include <unistd.h>' >>"$copy/src/run/run.cpp"
echo '#include <allegro.h>' >>"$copy/src/shell/startup.cpp"
echo '#include <X11/Xlib.h>' >>"$copy/src/render/draw.cpp"
status=0
out=$("$script" "$copy" 2>/dev/null) || status=$?
level_line=$(wc -l <"$copy/src/world/level.cpp")
jump_line=$(wc -l <"$copy/src/player/jump.cpp")
run_line=$(wc -l <"$copy/src/run/run.cpp")
startup_line=$(wc -l <"$copy/src/shell/startup.cpp")
draw_line=$(wc -l <"$copy/src/render/draw.cpp")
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
expect "src/run/run.cpp:$run_line: run includes <unistd.h>, which only the platform may"
expect "src/shell/startup.cpp:$startup_line: shell includes the library header <allegro.h>"
expect "src/render/draw.cpp:$draw_line: render includes <X11/Xlib.h>, which only the platform may"
expect "world -> player: 1"
faults=$(grep -c '^src/' <<<"$out")
[ "$faults" -eq 5 ] || { echo "$faults faults reported, not the 5 planted" >&2; echo "$out" >&2; exit 1; }
