#!/usr/bin/env bash
# How many times faster than real time varnel-sim plays the whole shipped stage
# (title to "Clear!", the shipped-stage test's scenario) at 8, 16 and 32 bits:
#   bench/harness_speed.sh [PROGRAM_DIR] [RUNS] [CORE]
# Each run is a fresh process pinned to CORE (default 2); the figure of a run is the
# game's virtual time at its end divided by the run's wall-clock time, start-up included.
# Prints min / median / max of RUNS runs (default 5) at each depth.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prog=$(cd "${1:-build/bin}" && pwd)
runs=${2:-5}
core=${3:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for bit in 8 16 32; do
  figures=()
  for ((r = 0; r < runs; ++r)); do
    rm -rf "$work/out"
    start=$(date +%s%N)
    if ! BIT=$bit taskset -c "$core" "$here/../tests/scripts/enemies_shipped_stage.sh" "$prog" - - "$work/out" >"$work/log" 2>&1; then
      echo "the run at $bit bits failed:" >&2
      cat "$work/log" >&2
      exit 1
    fi
    end=$(date +%s%N)
    ms=$(sed -n 's/^  "ms": \([0-9]*\),$/\1/p' "$work/out/final.json")
    figures+=("$(awk -v ms="$ms" -v ns=$((end - start)) 'BEGIN { printf "%.1f", ms * 1e6 / ns }')")
  done
  sorted=($(printf '%s\n' "${figures[@]}" | sort -n))
  echo "$bit bits: ${sorted[0]} / ${sorted[$((runs / 2))]} / ${sorted[$((runs - 1))]} times real time" \
    "(min / median / max of $runs runs; $((ms / 1000)) s of game time)"
done
