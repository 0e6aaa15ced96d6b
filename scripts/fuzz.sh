#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds (default 600) on a corpus
# seeded from the shipped levels and campaigns, after replaying every saved regression input.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
scripts/install-deps.sh
root=$PWD
out=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYHOP_FUZZ=ON >/dev/null
targets=(level_fuzz campaign_fuzz)
# The shipped levels and campaigns are built into the fuzz build's game folder when the project has them.
if ninja -C "$out" -t targets all | grep -q '^levels:'; then targets+=(levels); fi
cmake --build "$out" -j "$(nproc)" --target "${targets[@]}"
game="$out/game"
mkdir -p "$out/artifacts"

# A level seed is a key script (length byte, then one byte a frame) and the level file.
seed_levels() {
  local corpus=$1 script=$'\x04\x02\x06\x0a\x02' n=0
  for level in fuzz/seeds/level_fuzz/* "$game"/*.maz; do
    [ -f "$level" ] || continue
    if [[ $level == *.maz ]]; then
      { printf '%s' "$script"; cat "$level"; } >"$corpus/shipped-$n"
      n=$((n + 1))
    else
      cp "$level" "$corpus/"
    fi
  done
}

# A campaign seed is a chosen path, a zero byte, and the campaign file.
seed_campaigns() {
  local corpus=$1 n=0
  cp fuzz/seeds/campaign_fuzz/* "$corpus/"
  for campaign in "$game"/*.cpn; do
    [ -f "$campaign" ] || continue
    { printf '%s\0' "$(basename "$campaign")"; cat "$campaign"; } >"$corpus/shipped-$n"
    n=$((n + 1))
  done
}

fuzz() {
  local target=$1 max_len=$2 corpus="$root/$out/corpus/$1" regressions="$root/fuzz/regressions/$1"
  mkdir -p "$corpus"
  "seed_${3}" "$corpus"
  if compgen -G "$regressions/*" >/dev/null; then
    echo "== $target: replaying $(ls "$regressions" | wc -l) regression inputs"
    "$out/fuzz/$target" "$regressions"/* 2>&1 | tail -n 1
    cp "$regressions"/* "$corpus/"
  fi
  echo "== $target: fuzzing for $seconds s"
  "$out/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$root/$out/artifacts/$target-" "$corpus" 2>&1 | grep -E '^(stat::number_of_executed_units|Done|==[0-9]+==ERROR|SUMMARY|INFO: Seed)|runtime error|deadly signal|timeout' || true
  # The pipe above hides the status; a finding leaves its input in the artifacts folder.
  if compgen -G "$out/artifacts/$target-*" >/dev/null; then
    echo "$target: finding saved as $(ls "$out"/artifacts/"$target"-*)" >&2
    return 1
  fi
}

fuzz level_fuzz 60000 levels
fuzz campaign_fuzz 4096 campaigns
