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
