#!/usr/bin/env bash
# Builds the game optimised and runs the frame and level-start benchmarks, five times each, reporting
# the median; arguments go to the benchmark program (for example --benchmark_filter=rebuild). Then the
# headless runner plays the whole shipped campaign five times, and its frames per second are reported.
. "$(dirname "$0")/lib.sh"
install_deps
configure build-bench -DCMAKE_BUILD_TYPE=Release
build build-bench keyhop_bench keyhop_level_start_bench datafile levels keyhop-replay
repetitions=5
for bench in keyhop_bench keyhop_level_start_bench; do
  "build-bench/bench/$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5 "$@"
done

# The runner as a whole process, start-up and level loading included.
runner=build-bench/game/keyhop-replay
campaign=build-bench/game/campaign.cpn
replay=levels/replays/campaign.rep
rates=()
for _ in $(seq "$repetitions"); do
  start=$(date +%s%N)
  frames=$("$runner" "$campaign" "$replay" | sed -n 's/^frames: //p')
  end=$(date +%s%N)
  rates+=("$(( frames * 1000000000 / (end - start) ))")
done
median=$(printf '%s\n' "${rates[@]}" | sort -n | sed -n "$(( (repetitions + 1) / 2 ))p")
echo "campaign replay: $frames frames; frames per second over $repetitions runs: ${rates[*]}; median $median"
