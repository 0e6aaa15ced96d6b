# The scripts' shared steps: the project's folder as the working directory, what is missing installed,
# a build folder configured and chosen targets built. Sourced by each script: . "$(dirname "$0")/lib.sh"
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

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

# build DIR [TARGET...]: the targets, or everything without any, built on every core.
build() {
  local dir=$1
  shift
  if [ $# -eq 0 ]; then
    cmake --build "$dir" -j "$(nproc)"
  else
    cmake --build "$dir" -j "$(nproc)" --target "$@"
  fi
}
