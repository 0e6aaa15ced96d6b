# The scripts' shared steps: the project's folder as the working directory, what is missing installed,
# a build folder configured and chosen targets built. Sourced by each script: . "$(dirname "$0")/lib.sh"
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# How many jobs run at once: builds, test suites and fuzz workers. KEYHOP_JOBS bounds it on a shared
# machine; every core without it.
if [ -n "${KEYHOP_JOBS:-}" ]; then
  if ! [[ $KEYHOP_JOBS =~ ^[1-9][0-9]*$ ]]; then
    echo "KEYHOP_JOBS must be a whole number above 0, not \"$KEYHOP_JOBS\"" >&2
    exit 2
  fi
  keyhop_jobs=$KEYHOP_JOBS
else
  keyhop_jobs=$(nproc)
fi

# The Debian packages the game, its tools and its tests need, when any is missing.
install_deps() { scripts/install-deps.sh; }

# install_missing PACKAGE...: those of the Debian packages that are not installed yet, with apt-get,
# through sudo when not root.
install_missing() {
  local missing=() p sudo=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure DIR [CMAKE_OPTION...]: DIR configured for Ninja, RelWithDebInfo unless an option says
# otherwise; cmake's own report is kept quiet.
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# build DIR [TARGET...]: the targets, or everything without any, built with $keyhop_jobs jobs.
build() {
  local dir=$1
  shift
  if [ $# -eq 0 ]; then
    cmake --build "$dir" -j "$keyhop_jobs"
  else
    cmake --build "$dir" -j "$keyhop_jobs" --target "$@"
  fi
}

# side_by_side NAME COMMIT [TARGET...]: the benchmark bench/NAME_bench.cpp (with bench/crowded_level.h)
# built as a Release build of this tree in build-NAME and of COMMIT in a scratch checkout given this tree's
# benchmark source, with the targets it needs beside it; sets now and then_ to the two programs. GCC 12's
# restrict warning, which takes some string joins for overlapping copies at -O3, is kept from stopping
# either, as the older commits predate the changes that quieted it.
side_by_side() {
  local name=$1 commit=$2 target=keyhop_$1_bench
  shift 2
  local flags=(-DCMAKE_BUILD_TYPE=Release -DKEYHOP_TESTS=OFF -DCMAKE_CXX_FLAGS=-Wno-error=restrict)
  configure "build-${name//_/-}" "${flags[@]}"
  build "build-${name//_/-}" "$target" "$@"
  now=build-${name//_/-}/bench/$target
  side_by_side_old=$(mktemp -d)
  trap 'git worktree remove --force "$side_by_side_old" >/dev/null 2>&1 || rm -rf "$side_by_side_old"' EXIT
  git worktree add --detach -q "$side_by_side_old" "$commit"
  cp "bench/${name}_bench.cpp" bench/crowded_level.h "$side_by_side_old/bench/"
  cat >>"$side_by_side_old/bench/CMakeLists.txt" <<CMAKE
add_executable($target ${name}_bench.cpp)
target_link_libraries($target PRIVATE keyhop_core benchmark::benchmark)
target_compile_definitions($target PRIVATE KEYHOP_GAME_DIR="\${GAME_DIR}")
CMAKE
  cmake -S "$side_by_side_old" -B "$side_by_side_old/build" -G Ninja "${flags[@]}" >/dev/null
  cmake --build "$side_by_side_old/build" -j "$keyhop_jobs" --target "$target" "$@" >/dev/null
  then_=$side_by_side_old/build/bench/$target
}
