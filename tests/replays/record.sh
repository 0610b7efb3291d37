#!/usr/bin/env bash
# tests/replays/record.sh [BUILDDIR]
# Records the golden replays again, into tests/replays/, with the program folder of
# BUILDDIR (default build): the shipped stage played to its clear with ship A (the
# plan varnel-autopilot makes), a game with ship B and a continue, and a game played
# with the pad alone, each at 8 and at 16 bits. Run it only after raising the rules
# version (src/platform/replay/rules_version.h) or changing data the rules read; see
# docs/conventions.md, "Golden replays".
set -eu
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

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
  echo "$name at $depth bits: $(basename "${files[0]}"), $(stat -c %s "${files[0]}") bytes"
}
for depth in 8 16; do
  record clear_A "$depth" 9
  record continue_B "$depth" 0 --pad
  record pad_A "$depth" 4 --pad
done
