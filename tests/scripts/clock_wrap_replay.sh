#!/usr/bin/env bash
# clock_wrap_replay.sh PROGRAMDIR BUILDDIR SOURCEDIR
# A game recorded while the clock wraps (the game's signed count, and the backends'
# unsigned one) plays back with every checkpoint matching, as one recorded from tick 0 does.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
stage=$build/stage-scripts/replay_waves
tmp=$(mktemp -d)
own_folders "$tmp"  # the game's settings and replays stay in $tmp
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "clock_wrap_replay: $*"; failed=1; }
sim() { "$prog/varnel-sim" --stage-scripts "$stage" "$@"; }

. "$(dirname "${BASH_SOURCE[0]}")/../replay_game.sh"
game "" > "$tmp/game.scn"

# The stage runs from 5060 to about 17400 ms of the run: each start puts a wrap at 11000 ms.
for start in 0 2147472648 4294956296; do
  sim --scenario "$tmp/game.scn" --out "$tmp/rec-$start" --replays "$tmp/replays-$start" --clock-start "$start" \
    > "$tmp/rec-$start.log" 2>&1 || fail "recording from tick $start: $(cat "$tmp/rec-$start.log")"
  file=$(ls "$tmp/replays-$start"/*.replay 2>/dev/null | head -n 1)
  [ -n "$file" ] || { fail "recording from tick $start left no replay"; continue; }
  out=$(sim --replay "$file" --out "$tmp/play-$start" 2>&1) || fail "playing back from tick $start: $out"
  echo "$out" | grep -q "^replay ends: frame [0-9]*, score [0-9-]*, [1-9][0-9]* checkpoints matched$" \
    || fail "playing back from tick $start: $out"
done

[ "$failed" = 0 ] && echo "clock_wrap_replay: passed"
exit "$failed"
