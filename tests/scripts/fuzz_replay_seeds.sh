#!/usr/bin/env bash
# The replay fuzzer's seeds made from golden replays are those replays as they are now
# (tests/replays/record.sh refreshes them): pad_game_format2.hex is the pad game
# itself, and its short playback in the fuzz target matches both checkpoints of its
# 120 frames, as read and resealed. poisoned_lives.hex is the same game with one
# start-state value poisoned, which the reading refuses.
# Arguments: program folder, build tree, source tree.
set -u
build_dir=$2
src=$3
exe=$build_dir/bin/fuzz_replay
fail() { echo "fuzz_replay_seeds: $*"; exit 1; }
[ -x "$exe" ] || fail "no replay fuzzer at $exe"
fuzz_here=$src/fuzz
. "$fuzz_here/targets.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

unhex "$fuzz_here/corpus/replay/pad_game_format2.hex" > "$tmp/pad.replay"
cmp -s "$tmp/pad.replay" "$src/tests/replays/pad_A_8.replay" ||
  fail "pad_game_format2.hex is not tests/replays/pad_A_8.replay (run tests/replays/record.sh)"
VARNEL_FUZZ_TRACE=1 "$exe" "$tmp/pad.replay" > "$tmp/out" 2>&1 || fail "the fuzz target fails: $(cat "$tmp/out")"
[ "$(grep -c '^played 120 frames, 2 checkpoints matched$' "$tmp/out")" = 2 ] ||
  fail "the golden pad game does not play its 120 frames exactly, as read and resealed: $(cat "$tmp/out")"

unhex "$fuzz_here/corpus/replay/poisoned_lives.hex" > "$tmp/poisoned.replay"
python3 "$src/tests/replays/poison.py" "$src/tests/replays/pad_A_8.replay" lifeSetting 1e12 "$tmp/expected.replay" &&
  cmp -s "$tmp/poisoned.replay" "$tmp/expected.replay" ||
  fail "poisoned_lives.hex is not the golden pad game with lifeSetting 1e12 (run tests/replays/record.sh)"
echo "fuzz_replay_seeds: passed"
