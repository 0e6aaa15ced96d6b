#!/usr/bin/env bash
# The include graph of src/ by layer: one line for each layer that includes another's headers, with the
# number of includes, then every include that runs upwards, every library header in a layer that must
# have none, and every header of X, of the library's X part or of the system (unistd.h, sys/..., fcntl.h,
# dirent.h) outside the platform. Exits 1 when there is any. The layers and their order come from KEYHOP_LAYERS in the
# top CMakeLists.txt, the same list the build makes its libraries from.
#   scripts/include-graph.sh [PROJECT_FOLDER]   (the project this script lies in, by default)
set -euo pipefail
project=${1:-"$(dirname "${BASH_SOURCE[0]}")/.."}

read -r -a layers < <(sed -n 's/^set(KEYHOP_LAYERS \(.*\))$/\1/p' "$project/CMakeLists.txt")
if [ ${#layers[@]} -eq 0 ]; then
  echo "include-graph: no KEYHOP_LAYERS in $project/CMakeLists.txt" >&2
  exit 2
fi
# The files' layer and the rules build without the game's libraries, and the run and the program reach
# the desktop only through the platform: none of the library's headers may appear in them.
no_library="files actions world player hazards generate run shell"
# The one layer that may include the headers of X and of the system.
platform=platform

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

declare -A edges
faults=()
for layer in "${layers[@]}"; do
  for file in "$project/src/$layer"/*.cpp "$project/src/$layer"/*.h; do
    [ -e "$file" ] || continue
    short=src/$layer/$(basename "$file")
    line_no=0
    while IFS= read -r line; do
      line_no=$((line_no + 1))
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z_]+)/([^\"]+)\" ]]; then
        to=${BASH_REMATCH[1]}
        [ -n "${rank[$to]+set}" ] || continue
        [ "$to" = "$layer" ] && continue
        edges[$layer -\> $to]=$((${edges[$layer -\> $to]:-0} + 1))
        if [ "${rank[$to]}" -gt "${rank[$layer]}" ]; then
          faults+=("$short:$line_no: $layer includes $to/${BASH_REMATCH[2]}, a layer above it")
        fi
      elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        header=${BASH_REMATCH[1]}
        if [[ $layer != "$platform" && $header =~ ^(xalleg|X11/|unistd\.h$|sys/|fcntl\.h$|dirent\.h$) ]]; then
          faults+=("$short:$line_no: $layer includes <$header>, which only the platform may")
        elif [[ $header =~ ^(allegro|xalleg|X11/|alsa/) && " $no_library " == *" $layer "* ]]; then
          faults+=("$short:$line_no: $layer includes the library header <$header>")
        fi
      fi
    done <"$file"
  done
done

echo "layers, from the ground up: ${layers[*]}"
for from in "${layers[@]}"; do
  for to in "${layers[@]}"; do
    count=${edges[$from -\> $to]:-}
    [ -n "$count" ] && echo "$from -> $to: $count"
  done
done
if [ ${#faults[@]} -gt 0 ]; then
  printf '%s\n' "${faults[@]}"
  echo "include-graph: ${#faults[@]} include(s) against the layers" >&2
  exit 1
fi
echo "no include runs upwards"
