#!/usr/bin/env bash
# Plays the shipped stage from the title to "Clear!" with a fixed input: a pad
# whose first button is held throughout (fire, and the answer to every continue
# prompt), the laser key held (it fires whenever the gauge is full), the ship
# sweeping low across the screen during the stage and parked under the boss's
# vulnerable square for the fight, and 9 lives from the settings. The final score is a
# regression figure of the whole game: it changes when any rule of the stage does, and
# lives in tests/replays/expectations.txt (shipped_sweep.score), which
# tests/replays/record.sh measures by running this script with EXPECTED_SCORE=measure.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR [OUT_DIR]
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$1
sim=$prog/varnel-sim
work=$(mktemp -d)
own_folders "$work"  # the game's settings and replays stay in $work
out=${4:-$work/out}
trap 'rm -rf "$work"' EXIT
# EXPECTED_SCORE=measure expects no score (final.json in OUT_DIR holds the one reached);
# BIT=16 or 32 plays at that depth, to the same score.
. "$(dirname "${BASH_SOURCE[0]}")/../replays/expectations.sh"
expected_score=${EXPECTED_SCORE:-$(expected shipped_sweep.score)} || exit 1
expect_score="expect score == $expected_score"
[ "$expected_score" = measure ] && expect_score=""

# Sweeps of 180 frames during the stage: right, left across, right back to the middle.
sweeps() {
  local f
  for ((f = 60; f < 5200; f += 180)); do
    echo "wait until stageFrame >= $f 600000"
    echo "down RIGHT"
    echo "wait until stageFrame >= $((f + 45)) 600000"
    echo "up RIGHT"
    echo "down LEFT"
    echo "wait until stageFrame >= $((f + 135)) 600000"
    echo "up LEFT"
    echo "down RIGHT"
    echo "wait until stageFrame >= $((f + 179)) 600000"
    echo "up RIGHT"
    if [ $f -eq 2940 ]; then echo "shot busy.png"; fi
  done
}

printf '[Varnel]\r\nbit=%s\r\nLife=9\r\n' "${BIT:-8}" > "$work/settings.ini"
cat > "$work/play.scn" <<SCN
wait screen title
wait ms 100
pad down 0
wait screen stage 5000
down C
down DOWN
wait until playerY >= 420 5000
up DOWN
$(sweeps)
# For the boss: to the left edge, then right until the shots stand under the square.
wait until bossEntering == -1 600000
down LEFT
wait ms 3000
up LEFT
down RIGHT
wait until playerX >= 300 5000
up RIGHT
wait until bossPhase == -1 600000
wait flips 400
shot boss.png
wait screen results 1800000
expect stageCleared == -1
state final.json
$expect_score
pad up 0
up C
SCN
"$sim" --scenario "$work/play.scn" --out "$out" --pad --settings "$work/settings.ini"
status=$?
if [ $status -ne 0 ]; then
  tail -n 20 "$out/messages.log" 2>/dev/null
fi
exit $status
