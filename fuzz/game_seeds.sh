#!/usr/bin/env bash
# Makes the game fuzzer's seed corpus (fuzz/corpus/game) from games that varnel-sim plays
# and records: a short game of the shipped stage, the boss scenario's and the continue
# scenario's. Each recording becomes a journal that plays the same game from the start-up,
# for as long as the fuzzer plays one (fuzz_game_seed).
#   fuzz/game_seeds.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
scenarios=$here/../tests/scenarios
work=$(mktemp -d)
trace() { rm -rf "$work"; }
trap trace EXIT

cat > "$work/shipped.scn" <<'SCN'
# Into the shipped stage with ship A, firing while it weaves left and right.
wait screen title
wait ms 100
down Z
wait screen stage 2000
down LEFT
wait ms 1200
up LEFT
down RIGHT UP
wait ms 1500
up RIGHT UP
SCN

# record NAME STAGE SCENARIO [varnel-sim options]: plays the scenario, keeps its first game's journal.
record() {
  local name=$1 stage=$2 scenario=$3
  shift 3
  local stageArgs=()
  [ "$stage" != shipped ] && stageArgs=(--stage-scripts "$build/stage-scripts/$stage")
  "$build/bin/varnel-sim" --scenario "$scenario" --out "$work/$name" --replays "$work/$name/replays" \
    "${stageArgs[@]}" "$@" > /dev/null
  local replay
  replay=$(find "$work/$name/replays" -name '*.replay' | sort | head -n 1)
  [ -n "$replay" ] || { echo "game_seeds: $name recorded no game" >&2; exit 1; }
  "$build/bin/fuzz_game_seed" "$replay" "$stage" | sed "1s/.*/# $name: $(basename "$scenario") on the $stage stage, from the start-up/" \
    > "$here/corpus/game/$name.hex"
  echo "game_seeds: fuzz/corpus/game/$name.hex"
}

record stage shipped "$work/shipped.scn"
record boss enemy_boss "$scenarios/enemies_boss_clear.scn"
record continue core_hit "$scenarios/stage_continue.scn" --pad
