#!/usr/bin/env bash
# Builds the fuzz targets with clang, replays every saved regression input, then fuzzes every target
# for SECONDS in all (default 600) on at most WORKERS cores (default 4, or KEYHOP_JOBS when fewer). The
# targets run side by side in libFuzzer's fork mode; when there are more targets than workers they take
# turns in rounds that share the time. Corpora, findings and logs go under build-fuzz/, always by
# absolute path: the campaign target changes folder, and a relative corpus would be silently skipped.
#   scripts/fuzz.sh [SECONDS] [WORKERS]
. "$(dirname "$0")/lib.sh"
seconds=${1:-600}
workers=${2:-$((keyhop_jobs < 4 ? keyhop_jobs : 4))}
install_deps
root=$PWD
out=$root/build-fuzz
CC=clang CXX=clang++ configure "$out" -DKEYHOP_FUZZ=ON

# Each target: its name, the largest input it is given, and how its corpus is seeded. The deep target
# comes first, so that it is in the first round with the most time.
targets=(
  "level_fuzz 60000 levels"
  "level_start_fuzz 60000 levels"
  "rules_fuzz 60000 levels"
  "level_text_fuzz 20000 texts"
  "campaign_fuzz 4096 campaigns"
  "replay_fuzz 4096 replays"
  "settings_fuzz 2048 settings"
  "datafile_fuzz 16384 datafiles"
)
names=()
for t in "${targets[@]}"; do names+=("${t%% *}"); done
build=("${names[@]}")
# The shipped levels and campaigns are built into the fuzz build's game folder when the project has them.
if ninja -C "$out" -t targets all | grep -q '^levels:'; then build+=(levels); fi
cmake --build "$out" -j "$workers" --target "${build[@]}"
game="$out/game"
rm -rf "$out/artifacts" "$out/logs"
mkdir -p "$out/artifacts" "$out/logs"

# A level seed is a key script (length byte, then one byte a frame) and the level file.
seed_levels() {
  local corpus=$1 script=$'\x04\x02\x06\x0a\x02' n=0
  cp fuzz/seeds/level_fuzz/* "$corpus/"
  for level in "$game"/*.maz; do
    [ -f "$level" ] || continue
    { printf '%s' "$script"; cat "$level"; } >"$corpus/shipped-$n"
    n=$((n + 1))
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

seed_texts() { cp levels/*.lvl "$1/"; }
seed_replays() { cp levels/replays/*.rep levels/replays/*.way "$1/"; }
seed_settings() { cp fuzz/seeds/settings_fuzz/* "$1/"; }
seed_datafiles() { cp fuzz/seeds/datafile_fuzz/* "$1/"; }

# Every saved regression input of every target runs once first; any failure stops the script.
for t in "${targets[@]}"; do
  read -r name max_len seeds <<<"$t"
  regressions="$root/fuzz/regressions/$name"
  if compgen -G "$regressions/*" >/dev/null; then
    echo "== $name: replaying $(ls "$regressions" | wc -l) regression inputs"
    (cd "$out" && "$out/fuzz/$name" "$regressions"/* >"$out/logs/$name-regressions.log" 2>&1) ||
      { tail -n 30 "$out/logs/$name-regressions.log"; exit 1; }
  fi
done

# One target in fork mode for the given seconds with the given workers, its output in its log.
fuzz() {
  local name=$1 max_len=$2 seeds=$3 time=$4 jobs=$5 corpus="$out/corpus/$1"
  mkdir -p "$corpus"
  "seed_$seeds" "$corpus"
  if compgen -G "$root/fuzz/regressions/$name/*" >/dev/null; then cp "$root/fuzz/regressions/$name"/* "$corpus/"; fi
  (cd "$out" && "$out/fuzz/$name" -fork="$jobs" -max_total_time="$time" -timeout=10 -max_len="$max_len" \
    -artifact_prefix="$out/artifacts/$name-" "$corpus" >"$out/logs/$name.log" 2>&1) || true
}

rounds=$(((${#targets[@]} + workers - 1) / workers))
round_seconds=$((seconds / rounds))
for ((first = 0; first < ${#targets[@]}; first += workers)); do
  batch=("${targets[@]:first:workers}")
  echo "== fuzzing ${#batch[@]} targets side by side for $round_seconds s on $workers workers"
  for ((i = 0; i < ${#batch[@]}; i++)); do
    read -r name max_len seeds <<<"${batch[i]}"
    jobs=$((workers / ${#batch[@]} + (i < workers % ${#batch[@]} ? 1 : 0)))
    fuzz "$name" "$max_len" "$seeds" "$round_seconds" "$jobs" &
  done
  wait
done

# The fork mode's last status line holds the runs of all its workers: "#RUNS: cov: ... time: SECONDSs".
status=0
total=0
printf '%-18s %12s %8s %10s  %s\n' target runs seconds exec/s findings
for name in "${names[@]}"; do
  line=$(grep -E '^#[0-9]+: cov:' "$out/logs/$name.log" | tail -n 1 || true)
  runs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$line")
  time=$(sed -E 's/.* time: ([0-9]+)s.*/\1/' <<<"$line")
  runs=${runs:-0}
  time=${time:-0}
  findings=$(find "$out/artifacts" -name "$name-*" | wc -l)
  printf '%-18s %12s %8s %10s  %s\n' "$name" "$runs" "$time" "$((time > 0 ? runs / time : 0))" "$findings"
  total=$((total + runs))
  if [ "$findings" -gt 0 ] || [ -z "$line" ]; then
    echo "$name: see $out/logs/$name.log; findings: $(find "$out/artifacts" -name "$name-*" | tr '\n' ' ')" >&2
    status=1
    verdict=failed
  else
    verdict=passed
  fi
  # scripts/test.sh counts these lines, one test a target.
  echo "fuzz $name: $verdict"
done
echo "fuzzing: $total runs in $seconds s on $workers workers"
exit "$status"
