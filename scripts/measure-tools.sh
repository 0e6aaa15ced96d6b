#!/usr/bin/env bash
# Times the headless runner over the shipped campaign and the replay finder on every shipped level, in
# interleaved rounds, and prints the medians against their targets; status 1 when one is missed.
#   scripts/measure-tools.sh [BUILD_DIR]   (default build, built here)
. "$(dirname "$0")/lib.sh"
dir=${1:-build}
install_deps
configure "$dir"
build "$dir" datafile levels keyhop-replay keyhop-solve
game=$dir/game

rounds=5
runner_target=250000  # frames a second
solve_target_s=1
solve_target_mb=200
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# timed NAME COMMAND...: the command's wall-clock seconds and largest resident size in kB, one line added
# to $out/NAME.times; its standard output in $out/NAME.out.
timed() {
  local name=$1 start end
  shift
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$out/$name.time" "$@" >"$out/$name.out" 2>/dev/null
  end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}') $(cat "$out/$name.time")" >>"$out/$name.times"
}

levels=()
for way in levels/replays/*.way; do levels+=("$(basename "$way" .way)"); done
for _ in $(seq "$rounds"); do
  timed campaign "$game/keyhop-replay" "$game/campaign.cpn" levels/replays/campaign.rep
  for level in "${levels[@]}"; do timed "$level" "$game/keyhop-solve" "$game/$level.maz" "levels/replays/$level.way"; done
done

ok=true
frames=$(sed -n 's/^frames: //p' "$out/campaign.out")
seconds=$(awk '{print $1}' "$out/campaign.times" | median)
rate=$(awk -v f="$frames" -v s="$seconds" 'BEGIN {printf "%d", f / s}')
echo "| tool | what | median s | largest MB | frames a second | replay found |"
echo "|---|---|---|---|---|---|"
echo "| keyhop-replay | the shipped campaign, $frames frames | $seconds | $(awk '{print $2}' "$out/campaign.times" | median | awk '{printf "%.0f", $1 / 1024}') | $rate | |"
[ "$rate" -ge "$runner_target" ] || {
  echo "MISSED: the runner below $runner_target frames a second"
  ok=false
}
for level in "${levels[@]}"; do
  seconds=$(awk '{print $1}' "$out/$level.times" | median)
  mb=$(awk '{print $2}' "$out/$level.times" | sort -n | tail -n 1 | awk '{printf "%.0f", $1 / 1024}')
  shipped=levels/replays/$level.rep
  found_frames=$(sed -n '1s/.*: \([0-9]*\) frames.*/\1/p' "$out/$level.out")
  shipped_frames=$(sed -n '1s/.*: \([0-9]*\) frames.*/\1/p' "$shipped")
  if cmp -s "$out/$level.out" "$shipped"; then
    found="the shipped one"
  elif [ -n "$found_frames" ] && [ "$found_frames" -le "$shipped_frames" ] &&
    "$game/keyhop-replay" "$game/$level.maz" "$out/$level.out" | grep -qx 'outcome: won'; then
    found="$found_frames frames against $shipped_frames, and it wins"
  else
    found="NOT as short and winning as the shipped one"
    ok=false
  fi
  echo "| keyhop-solve | $level | $seconds | $mb | | $found |"
  if awk -v s="$seconds" -v t="$solve_target_s" 'BEGIN {exit !(s > t)}' || [ "$mb" -gt "$solve_target_mb" ]; then
    echo "MISSED: $level above $solve_target_s s or $solve_target_mb MB"
    ok=false
  fi
done
echo "$rounds rounds, each the runner once and the finder once on every level; load: $(cut -d' ' -f1-3 /proc/loadavg)"
$ok
