#!/usr/bin/env bash
# Builds the game optimised and runs the frame and level-start benchmarks, five times each, reporting
# the median; arguments go to the benchmark program (for example --benchmark_filter=rebuild).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j "$(nproc)" --target keyhop_bench datafile
repetitions=5
build-bench/bench/keyhop_bench --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.5 "$@"
