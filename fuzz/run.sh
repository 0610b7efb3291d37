#!/usr/bin/env bash
# Runs every libFuzzer target of a VARNEL_FUZZ build for a bounded time each.
#   [FUZZ_TARGETS="cipher ..."] fuzz/run.sh FUZZ_BUILD_DIR SECONDS [PROGRAM_DIR]
# The game target (fuzz_game) plays the program folder of PROGRAM_DIR (a plain build's
# bin, with its stage-scripts beside it), or else the fuzz build's own.
# The seeds are fuzz/corpus/NAME/*.hex (hexadecimal text) and, when a plain build's
# program folder is named, its shipped stage scripts and a shipped picture. An input
# that breaks a rule or crashes is printed as hexadecimal text, ready to be kept
# under fuzz/corpus/NAME/ as a regression input; the run then fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
seconds=$2
program=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

unhex() { perl -0777 -ne 's/^#.*$//mg; s/[^0-9A-Fa-f]//g; print pack("H*", $_)' "$1"; }
tohex() { perl -0777 -ne 'print join("\n", unpack("(H64)*", $_)), "\n"' "$1"; }

# prefixed OUT PREFIX_HEX FILE: the file's bytes behind a few header bytes.
prefixed() { { printf '%s' "$2" | perl -ne 'print pack("H*", $_)'; cat "$3"; } > "$1"; }

status=0
passed=0
failed=0
# The game fuzzer plays the plain build's program folder and test stages; the leaks that
# fontconfig keeps for itself are the suppressed ones of the sanitizer build.
export LSAN_OPTIONS=suppressions=$here/../tests/sanitizer-suppressions/lsan.supp
if [ -n "$program" ]; then
  export VARNEL_FUZZ_PROGRAM=$program VARNEL_FUZZ_STAGES=$program/../stage-scripts
fi

for target in ${FUZZ_TARGETS:-stage_loader cipher settings surface replay game}; do
  exe=$build/bin/fuzz_$target
  [ -x "$exe" ] || { echo "fuzz: $exe is missing (build with -DVARNEL_FUZZ=ON)"; exit 1; }
  corpus=$work/$target
  mkdir -p "$corpus" "$work/found-$target"
  for seed in "$here/corpus/$target"/*.hex; do unhex "$seed" > "$corpus/$(basename "$seed" .hex)"; done
  if [ -n "$program" ]; then
    case $target in
      stage_loader)
        [ -f "$program/data/1.std" ] && prefixed "$corpus/shipped-std" 00 "$program/data/1.std"
        [ -f "$program/data/1.bsd" ] && prefixed "$corpus/shipped-bsd" 01 "$program/data/1.bsd" ;;
      surface)
        # kzako1.bmp is 27 x 24: asked at its own size, keyed at the top-left.
        [ -f "$program/data/grf/kzako1.bmp" ] && prefixed "$corpus/shipped-kzako1" 001A1700 "$program/data/grf/kzako1.bmp" ;;
    esac
  fi
  log=$work/$target.log
  # Every game starts and ends with the settings store's atomic write, which syncs the
  # disk: the game fuzzer keeps its scratch folder in memory where the machine has one.
  # Its games free some 15 MB each: a smaller quarantine than AddressSanitizer's 256 MB
  # default still catches a use after free within a game, without the page faults of a
  # heap that grows by that much for every input.
  scratch=$work asan=${ASAN_OPTIONS:-}
  if [ "$target" = game ]; then
    [ -d /dev/shm ] && scratch=/dev/shm
    asan=${asan:+$asan:}quarantine_size_mb=16
  fi
  if TMPDIR=$scratch ASAN_OPTIONS=$asan "$exe" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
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
