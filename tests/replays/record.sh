#!/usr/bin/env bash
# tests/replays/record.sh [BUILDDIR]
# The one command after a change to the rules (with kRulesVersion raised) or to data the
# rules read, run with BUILDDIR's programs (default build):
# - records the golden replays again into tests/replays/: the shipped stage played to its
#   clear with ship A (the plan varnel-autopilot makes), a game with ship B and a
#   continue, and a game played with the pad alone, each at 8 and at 16 bits;
# - makes again the fuzz seeds made from them (fuzz/corpus/replay/pad_game_format2.hex,
#   poisoned_lives.hex) and the game fuzzer's (fuzz/game_seeds.sh);
# - measures again every figure of the shipped stage that the tests pin, into
#   tests/replays/expectations.txt, whose diff then shows what the change did to the game.
# docs/conventions.md, "A change to the rules", says what to look at before the commit.
set -eu
# The reader is imported from tests/replays: no bytecode of it is left in the source tree.
export PYTHONDONTWRITEBYTECODE=1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
src=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$here/expectations.txt.new"' EXIT
. "$src/scripts/lib/own_folders.sh"
own_folders "$tmp"  # run by hand: nothing it starts reads or writes a player's files

# The shipped stage to its clear: the autopilot's plan, then the results left with Z.
"$build/bin/varnel-autopilot" "$tmp/plan" > "$tmp/plan.log"
{
  cat "$tmp/plan/play.scn"
  printf 'up UP DOWN LEFT RIGHT Z\nwait ms 300\ndown Z\nwait ms 100\nup Z\nwait screen title 3000\n'
} > "$tmp/clear_A.scn"

# Ship B (Start with X held), one life: a hit opens the continue prompt, the pad's
# button 0 takes the continue, the next loss lets the prompt run out, then the results.
cat > "$tmp/continue_B.scn" <<'SCN'
wait screen title
wait flips 2
down Z X
wait screen stage
up Z X
down Z
wait screen continue 600000
up Z
wait ms 500
pad down 0
wait until livesLeft == 0 2000
pad up 0
down Z
wait screen continue 600000
up Z
wait screen results 20000
wait ms 300
down Z
wait ms 100
up Z
wait screen title 3000
SCN

# The pad alone: Start with button 0, steer with the stick, fire with button 0 and the
# laser with button 2, pause with button 3 and leave with button 4.
cat > "$tmp/pad_A.scn" <<'SCN'
wait screen title
wait flips 2
pad down 0
wait screen stage
wait flips 40
pad x -5000
wait flips 30
pad x 0
pad y 5000
wait flips 20
pad y 0
pad down 2
wait flips 30
pad up 2
pad x 5000
wait flips 60
pad x 0
wait flips 200
pad up 0
pad down 3
wait screen pause
pad up 3
wait ms 100
pad down 4
wait screen results
pad up 4
wait ms 300
pad down 0
wait ms 100
pad up 0
wait screen title 3000
SCN

record() {  # record NAME DEPTH LIVES [OPTIONS]
  local name=$1 depth=$2 lives=$3
  shift 3
  printf '[Varnel]\nbit=%s\nLife=%s\n' "$depth" "$lives" > "$tmp/$name-$depth.ini"
  "$build/bin/varnel-sim" --scenario "$tmp/$name.scn" --out "$tmp/out-$name-$depth" \
    --settings "$tmp/$name-$depth.ini" --replays "$tmp/rec-$name-$depth" "$@" > "$tmp/$name-$depth.log" 2>&1 \
    || { cat "$tmp/$name-$depth.log"; exit 1; }
  local files=("$tmp/rec-$name-$depth"/*.replay)
  [ "${#files[@]}" = 1 ] || { echo "record.sh: $name at $depth bits left ${files[*]}"; exit 1; }
  cp "${files[0]}" "$here/${name}_$depth.replay"
  echo "record.sh: $name at $depth bits, $(stat -c %s "${files[0]}") bytes"
}
for depth in 8 16; do
  record clear_A "$depth" 9
  record continue_B "$depth" 0 --pad
  record pad_A "$depth" 4 --pad
done

# The fuzz seeds made from the pad game: the game itself, and the game with a start
# state that the reading must refuse. Hexadecimal text, as the corpus keeps its inputs.
fuzz_here=$src/fuzz
. "$fuzz_here/targets.sh"
seed() {  # seed NAME REMARK FILE
  { echo "# $2"; tohex "$3" | tr a-f A-F; } > "$fuzz_here/corpus/replay/$1.hex"
}
seed pad_game_format2 "the golden pad game at 8 bits (tests/replays/pad_A_8.replay), format 2" "$here/pad_A_8.replay"
python3 "$here/poison.py" "$here/pad_A_8.replay" lifeSetting 1e12 "$tmp/poisoned.replay"
seed poisoned_lives "the golden pad game with 1e12 in its start state's lifeSetting: refused before it is applied" \
  "$tmp/poisoned.replay"
"$fuzz_here/game_seeds.sh" "$build" > "$tmp/game_seeds.log" || { cat "$tmp/game_seeds.log"; exit 1; }
echo "record.sh: the fuzz seeds made again"

# The figures, into a new file first: a failed measurement leaves the old one whole.
figures=$tmp/expectations.txt
cat > "$figures" <<'TXT'
# The figures of the shipped stage that the tests pin, as tests/replays/record.sh measured
# them with this tree's programs; never edited by hand. A line is NAME VALUE.
#
# The golden replays (and format1_A_8, kept as it was recorded), from Varnel --scores and
# their headers: ship, frames, checkpoints, final score, whether cleared (? for format 1,
# which does not say), length as the table shows it, and the file's size.
TXT
# From the table (ship, score, cleared, length) and, for format 2, the page's reader (frames, checkpoints).
for n in clear_A_8 clear_A_16 continue_B_8 continue_B_16 pad_A_8 pad_A_16 format1_A_8; do
  rm -rf "$tmp/scores"
  mkdir -p "$tmp/scores/data/Orvindel/Varnel/replays"
  cp "$here/$n.replay" "$tmp/scores/data/Orvindel/Varnel/replays/"
  XDG_DATA_HOME=$tmp/scores/data XDG_CONFIG_HOME=$tmp/scores/config HOME=$tmp/scores \
    env -u DISPLAY "$build/bin/Varnel" --scores > "$tmp/table"
  read -r _ score ship _ _ cleared length < <(sed -n 2p "$tmp/table")
  {
    echo "$n.ship $ship"
    [ "$n" = format1_A_8 ] || python3 - "$here" "$n" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import read_replays as r
f = r.read(open('%s/%s.replay' % tuple(sys.argv[1:3]), 'rb').read())
print('%s.frames %d\n%s.checkpoints %d' % (sys.argv[2], f['frames'], sys.argv[2], f['checkpoints']))
PY
    echo "$n.score $score"
    echo "$n.cleared $cleared"
    echo "$n.length $length"
    echo "$n.bytes $(stat -c %s "$here/$n.replay")"
  } >> "$figures"
done

# The shipped stage played by the fixed input of enemies_shipped_stage.sh: its final score.
EXPECTED_SCORE=measure "$src/tests/scripts/enemies_shipped_stage.sh" "$build/bin" "$build" "$src" "$tmp/sweep" \
  > "$tmp/sweep.log" 2>&1 || { cat "$tmp/sweep.log"; exit 1; }
score=$(python3 -c 'import json, sys; print(int(json.load(open(sys.argv[1]))["fields"]["score"]))' "$tmp/sweep/final.json")
printf '\n# enemies_shipped_stage.sh: the final score of its fixed input at 8 bits.\nshipped_sweep.score %s\n' "$score" >> "$figures"

# The difficulty bands' measured centres (the margins are the test's, in stage_difficulty.py).
printf '\n# stage_difficulty: what varnel-bots measures on the shipped stage, the centres of its bands.\n' >> "$figures"
bash "$src/tests/scripts/stage_difficulty.sh" "$build/bin" "$build" "$src" --figures >> "$figures"

# Copied beside the old file and renamed over it: a disk that fills on the way leaves the old one whole.
cp "$figures" "$here/expectations.txt.new"
mv -f "$here/expectations.txt.new" "$here/expectations.txt"
echo "record.sh: the figures measured again. What the change did to the game:"
git -C "$src" --no-pager diff -U0 --no-color -- tests/replays/expectations.txt | grep '^[-+][^-+]' || echo "(no figure moved)"
echo "record.sh: the files it wrote:"
git -C "$src" --no-pager diff --stat -- tests/replays fuzz/corpus || true
