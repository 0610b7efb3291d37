#!/usr/bin/env bash
# Runs every libFuzzer target of a VARNEL_FUZZ build for a bounded time each.
#   [FUZZ_TARGETS="cipher ..."] fuzz/run.sh FUZZ_BUILD_DIR SECONDS [PROGRAM_DIR]
# The targets are the build's (bin/fuzz_NAME) unless FUZZ_TARGETS names some. The game
# target (fuzz_game) plays the program folder of PROGRAM_DIR (a plain build's bin, with
# its stage-scripts beside it), or else the fuzz build's own.
# The seeds are fuzz/corpus/NAME/*.hex (hexadecimal text) and, when a plain build's
# program folder is named, its shipped stage scripts and a shipped picture. An input
# that breaks a rule or crashes is printed as hexadecimal text, ready to be kept
# under fuzz/corpus/NAME/ as a regression input; the run then fails.
set -euo pipefail
fuzz_here=$(cd "$(dirname "$0")" && pwd)
. "$fuzz_here/targets.sh"
build=$1
seconds=$2
program=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
passed=0
failed=0
fuzz_program_env "$program"

for target in ${FUZZ_TARGETS:-$(fuzz_targets "$build")}; do
  exe=$build/bin/fuzz_$target
  [ -x "$exe" ] || { echo "fuzz: $exe is missing (build with -DVARNEL_FUZZ=ON)"; exit 1; }
  corpus=$work/$target
  mkdir -p "$work/found-$target"
  make_seeds "$target" "$corpus" "$program"
  log=$work/$target.log
  # The replay target peaks near 360 MB in 30 s (most of it the sanitizer's quarantine): 640 MB flags a reader
  # that unpacks what a tiny file claims (the seed tiny_file_huge_journal took it past 680 MB).
  # shellcheck disable=SC2046
  if env $(target_env "$target") "$exe" -max_total_time="$seconds" -print_final_stats=1 \
       -rss_limit_mb="$([ "$target" = replay ] && echo 640 || echo 2048)" -timeout=10 \
       -artifact_prefix="$work/found-$target/" "$corpus" > "$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo '?')
    echo "fuzz $target: ${seconds}s, $runs executions, coverage $cov, nothing found"
    passed=$((passed + 1))
  else
    status=1
    failed=$((failed + 1))
    echo "fuzz $target: FAILED"
    tail -n 40 "$log"
    for a in "$work/found-$target"/*; do
      [ -f "$a" ] || continue
      echo "--- input $(basename "$a") as hexadecimal text:"
      tohex "$a"
    done
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
