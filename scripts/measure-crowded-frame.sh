#!/usr/bin/env bash
# The crowded frame measured side by side on this tree and on an older commit, with this tree's benchmark
# source on both (bench/crowded_frame_bench.cpp and bench/crowded_level.h, copied into a scratch checkout
# of the commit): ROUNDS rounds (5 unless given), each running the older build and then this one, every
# run the median of its repetitions, for the frame with a rebuild of the tile layer and without; then the
# median of the rounds for each and their ratio, this tree's over the older one's. Both are Release
# builds of their own sources with the same flags.
#   scripts/measure-crowded-frame.sh COMMIT [ROUNDS]
. "$(dirname "$0")/lib.sh"
if [ $# -lt 1 ]; then
  echo "usage: scripts/measure-crowded-frame.sh COMMIT [ROUNDS]" >&2
  exit 2
fi
base=$(git rev-parse --short "$1^{commit}")
rounds=${2:-5}
install_deps

side_by_side crowded_frame "$base" datafile

# One run's medians in microseconds: with a rebuild, then without.
medians_of() {
  "$1" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.3 2>/dev/null |
    awk '$1 == "BM_crowded_frame_with_rebuild_median" { w = $2 } $1 == "BM_crowded_frame_without_rebuild_median" { o = $2 }
         END { print w, o }'
}
old_with=() old_without=() new_with=() new_without=()
for round in $(seq "$rounds"); do
  read -r w o < <(medians_of "$then_")
  old_with+=("$w") old_without+=("$o")
  read -r w o < <(medians_of "$now")
  new_with+=("$w") new_without+=("$o")
  echo "round $round: $base ${old_with[-1]} / ${old_without[-1]} us, this tree ${new_with[-1]} / ${new_without[-1]} us (with / without a rebuild)"
done
middle() { printf '%s\n' "$@" | sort -g | sed -n "$((($# + 1) / 2))p"; }
ratio() { awk -v n="$1" -v o="$2" 'BEGIN { printf "%.2f", n / o }'; }
ow=$(middle "${old_with[@]}") oo=$(middle "${old_without[@]}")
nw=$(middle "${new_with[@]}") no=$(middle "${new_without[@]}")
echo "crowded frame with a rebuild: $base $ow us, this tree $nw us, ratio $(ratio "$nw" "$ow")"
echo "crowded frame without a rebuild: $base $oo us, this tree $no us, ratio $(ratio "$no" "$oo")"
