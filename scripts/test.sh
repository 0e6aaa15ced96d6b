#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the suite, the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz target, and the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# Any sanitizer report ends the program with a failure. Leaks are not looked for: the game and its
# tools keep the datafile and their bitmaps until the program ends, by design.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYHOP_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Every fuzz target for about 25 s: seven targets on four workers take two rounds of 25 s.
fuzz_seconds=50
scripts/fuzz.sh "$fuzz_seconds"

# The Debian package: built, checked by lintian, compared with cmake --install, unpacked and played.
tests/package/check-package.sh build
