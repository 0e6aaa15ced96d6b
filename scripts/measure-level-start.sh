#!/usr/bin/env bash
# The level start measured side by side on this tree and on an older commit, with this tree's benchmark
# source on both (bench/level_start_bench.cpp and bench/crowded_level.h, copied into a scratch checkout
# of the commit): ROUNDS rounds (5 unless given), each running the older build and then this one, every
# run the median of its repetitions; then the median of the rounds for each and their ratio, this tree's
# over the older one's. Both are Release builds of their own sources with the same flags (side_by_side in
# scripts/lib.sh).
#   scripts/measure-level-start.sh COMMIT [ROUNDS]
. "$(dirname "$0")/lib.sh"
if [ $# -lt 1 ]; then
  echo "usage: scripts/measure-level-start.sh COMMIT [ROUNDS]" >&2
  exit 2
fi
base=$(git rev-parse --short "$1^{commit}")
rounds=${2:-5}
install_deps

side_by_side level_start "$base"

# One run's median start in microseconds.
median_of() {
  "$1" --benchmark_filter=init_level --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.3 2>/dev/null | awk '$1 == "BM_init_level_median" { print $2 }'
}
olds=()
news=()
for round in $(seq "$rounds"); do
  olds+=("$(median_of "$then_")")
  news+=("$(median_of "$now")")
  echo "round $round: $base ${olds[-1]} us, this tree ${news[-1]} us"
done
middle() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
old_median=$(middle "${olds[@]}")
new_median=$(middle "${news[@]}")
echo "level start: $base $old_median us, this tree $new_median us, ratio" \
  "$(awk -v n="$new_median" -v o="$old_median" 'BEGIN { printf "%.2f", n / o }')"
