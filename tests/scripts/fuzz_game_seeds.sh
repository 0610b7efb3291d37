#!/usr/bin/env bash
# The game fuzzer's seeds reach what they are kept for, played by the fuzz target's
# replayer: stage.hex the shipped stage, boss.hex the boss on screen, continue.hex the
# continue prompt and back into the stage. Every frame of them holds the fuzzer's rules.
# Arguments: program folder, build tree, source tree.
set -euo pipefail
build_dir=$2
corpus=$3/fuzz/corpus/game
exe=$build_dir/bin/fuzz_game
[ -x "$exe" ] || { echo "no game fuzzer at $exe"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# reaches SEED PATTERN WHAT: the seed's trace of screens (and its last state) shows PATTERN.
reaches() {
  VARNEL_FUZZ_TRACE=1 "$exe" "$corpus/$1" > /dev/null 2> "$tmp/trace"
  grep -Eq "$2" "$tmp/trace" || { echo "$1 does not reach $3:"; cat "$tmp/trace"; exit 1; }
}
reaches stage.hex 'frame [0-9]+: stage' 'the stage'
reaches boss.hex 'closed; .*bossActive -1' 'the boss'
reaches continue.hex 'frame [0-9]+: continue' 'the continue prompt'
grep -A1 'frame [0-9]*: continue' "$tmp/trace" | grep -q ': stage' ||
  { echo "continue.hex does not go on into the stage:"; cat "$tmp/trace"; exit 1; }
echo "the game fuzzer's seeds reach the stage, the boss and a continue"
