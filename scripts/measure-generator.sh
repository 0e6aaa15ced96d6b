#!/usr/bin/env bash
# Measures the level generator against its targets: of SEEDS seeds at each difficulty, how many give a
# level the solver wins within 10 s (seed by seed, no second seed tried), and how long the level of the
# day takes to be made and checked for DAYS days, each as the game does it (the seeds after the day's
# tried while one is not won). Prints the figures; status 1 when a target is missed.
#   scripts/measure-generator.sh [BUILD_DIR] [SEEDS] [DAYS]   (default build, 200, 30)
. "$(dirname "$0")/lib.sh"
dir=${1:-build}
seeds=${2:-200}
days=${3:-30}
install_deps
configure "$dir"
build "$dir" datafile keyhop-level
game=$dir/game

win_limit_s=10   # a seed's level is won within this
won_share=95     # percent of the seeds
daily_limit_s=5  # the day's level made and checked within this
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# seconds COMMAND...: runs it, prints its wall-clock seconds and then its status.
seconds() {
  local start end status=0
  start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || status=$?
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" -v s="$status" 'BEGIN {printf "%.3f %d\n", b - a, s}'
}

# One difficulty's seeds, one line each: SECONDS STATUS (124 when the limit cut it short).
measure_seeds() {
  local d=$1 seed
  for seed in $(seq 1 "$seeds"); do
    seconds timeout "$win_limit_s" "$game/keyhop-level" generate --difficulty "$d" --tries 1 "$seed" \
      "$out/$d.maz" >>"$out/$d.times"
  done
}
# The days from 2027-01-01 on, each at normal, as --daily makes it: its seed is the date YYYYMMDD << 16.
measure_days() {
  local n day seed
  for n in $(seq 0 $((days - 1))); do
    day=$(date -u -d "2027-01-01 + $n days" +%Y%m%d)
    seed=$((day << 16))
    seconds "$game/keyhop-level" generate --difficulty normal "$seed" "$out/day.maz" >>"$out/days.times"
  done
}

# Three at once, one a difficulty, then the days alone.
for d in easy normal hard; do measure_seeds "$d" & done
wait
measure_days

ok=true
summary() { sort -n | awk '{v[NR] = $1} END {printf "median %.2f s, slowest %.2f s", v[int((NR + 1) / 2)], v[NR]}'; }
for d in easy normal hard; do
  won=$(awk -v limit="$win_limit_s" '$2 == 0 && $1 < limit' "$out/$d.times" | wc -l)
  times=$(awk '$2 == 0 {print $1}' "$out/$d.times" | summary)
  need=$((seeds * won_share / 100))
  verdict=met
  [ "$won" -ge "$need" ] || { verdict=MISSED; ok=false; }
  echo "$d: $won of $seeds seeds won within ${win_limit_s} s (target $need): $verdict; won levels $times"
done
slowest=$(awk '{print $1}' "$out/days.times" | sort -n | tail -1)
failed=$(awk '$2 != 0' "$out/days.times" | wc -l)
verdict=met
awk -v s="$slowest" -v limit="$daily_limit_s" 'BEGIN {exit !(s < limit)}' && [ "$failed" -eq 0 ] ||
  { verdict=MISSED; ok=false; }
echo "level of the day: $days days made and checked, $failed failed; $(awk '{print $1}' "$out/days.times" | summary) (target ${daily_limit_s} s): $verdict"
$ok
