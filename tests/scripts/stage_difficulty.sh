#!/usr/bin/env bash
# The shipped stage keeps the difficulty it was laid out for, as varnel-bots
# measures it with bots that can be hit, against bands measured on it (the bands
# and their margins are in stage_difficulty.py):
# - 25 random bots with lives 9 and 99 continues play the whole stage and the boss
#   for 4 minutes: the hits each part of the stage brings, and the enemy shots on
#   screen in every 10 s; their first life still falls after 45 s at the median;
# - the skilled bot clears the stage with at most one life lost in any part, and
#   brings the boss down in the time it was measured to take;
# - a ship that kills what it meets never waits more than 8 s for an enemy, nor
#   more than 5 s for the boss; one at full power parked under the boss's square
#   brings it down in 45 to 75 s, one at level 1 within three minutes.
# The test then proves it can fail: the shipped stage made harder (every stage shot
# after frame 2,000 and every boss volley a ring of 71 shots) and made easier (no
# fire after the first minute) by tools/stagegen/stage_variant.py must each leave
# the hit and the fire bands, the one above, the other below.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR [STAGE_DIR | --figures]; with STAGE_DIR (a
# folder of enciphered 1.std and 1.bsd), that stage alone gets every check; with
# --figures the shipped stage's figures are measured and printed as
# tests/replays/expectations.txt holds them (tests/replays/record.sh writes them there).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
program=$1 build=$2 src=$3 only=${4:-}
bots=$program/varnel-bots
check="python3 $src/tests/scripts/stage_difficulty.py"
work=$(mktemp -d)
own_folders "$work"  # the game's settings and replays stay in $work
trap 'rm -rf "$work"' EXIT

# The bots' runs for one stage into OUT; `full` adds the skilled and parked runs.
measure() {
  local stage=$1 out=$2 what=$3
  local from=()
  [ -n "$stage" ] && from=(--stage-scripts "$stage")
  mkdir -p "$out"
  "$bots" "${from[@]}" --bots random --seeds 25 --lives 9 --continues 99 --minutes 4 > "$out/random.txt" || return 1
  [ "$what" = full ] || return 0
  "$bots" "${from[@]}" --bots park > "$out/stage.txt" || return 1
  "$bots" "${from[@]}" --boss full --bots park > "$out/boss.txt" || return 1
  "$bots" "${from[@]}" --boss level1 --bots park > "$out/level1.txt" || return 1
}

if [ "$only" = --figures ]; then
  "$bots" --bots skilled > "$work/skilled.txt" &
  skilled=$!
  measure "" "$work" random || exit 1
  wait "$skilled" || exit 1
  exec $check figures "$work"
fi

if [ -n "$only" ]; then
  "$bots" --stage-scripts "$only" --bots skilled > "$work/skilled.txt" || exit 1
  measure "$only" "$work" full || exit 1
  $check figures "$work"
  $check check "$work"
  exit
fi

# The counter-examples, in the plain form, then enciphered as the game reads them.
for kind in harder easier; do
  python3 "$src/tools/stagegen/stage_variant.py" "$kind" "$src/data" "$work/$kind" --rules "$build/stagegen/rules.json" ||
    exit 1
  for f in 1.std 1.bsd; do
    "$program/varnel-script" encode "$work/$kind/$f.txt" "$work/$kind/$f" --seed 1 > /dev/null || exit 1
  done
done

# The skilled bot takes longest: every run goes at once.
mkdir -p "$work/shipped"
"$bots" --bots skilled > "$work/shipped/skilled.txt" &
skilled=$!
measure "" "$work/shipped" full &
shipped=$!
measure "$work/harder" "$work/harder/runs" random &
harder=$!
measure "$work/easier" "$work/easier/runs" random &
easier=$!
status=0
for job in $skilled $shipped $harder $easier; do
  wait "$job" || status=1
done
[ $status -eq 0 ] || exit 1

$check check "$work/shipped" || status=1
$check rejects harder "$work/harder/runs" || status=1
$check rejects easier "$work/easier/runs" || status=1
exit $status
