#!/usr/bin/env bash
# The boss fought with and without its picture: flying into it costs a life when
# boss.st1.bmp is there, and nothing when it is missing (a picture that failed to
# load is background everywhere); either way the boss can be shot down.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$1; build=$2
sim=$prog/varnel-sim
stages=$build/stage-scripts/enemy_boss
work=$(mktemp -d)
own_folders "$work"  # the game's settings and replays stay in $work
trap 'rm -rf "$work"' EXIT

# A copy of the program folder's data without the boss pictures.
mkdir -p "$work/prog"
cp -r "$prog/data" "$work/prog/"
cp "$prog"/*.wav "$work/prog/"
rm -f "$work/prog/data/grf/boss.st1.bmp" "$work/prog/data/grf/boss.st1D.bmp"

scenario() {   # $1: livesLeft expected after sitting on the boss's body
  cat <<SCN
wait screen title
wait ms 100
down Z
wait screen stage 2000
up Z
wait until bossPhase == -1 10000
expect livesLeft == 4
# The hit point (playerX + 16, playerY + 25) onto the boss's plating at (127, 165) of its picture.
down UP
wait until playerY <= 160 2000
up UP
wait flips 3
expect livesLeft == $1
# Back below the picture, then shoot it down.
down DOWN
wait until playerY >= 300 2000
up DOWN
down Z
wait screen results 30000
expect stageCleared == -1
up Z
SCN
}

fail=0
scenario 3 > "$work/with.scn"
if ! "$sim" --scenario "$work/with.scn" --out "$work/out-with" --stage-scripts "$stages"; then
  echo "with the boss picture: failed"; tail -n 20 "$work/out-with/messages.log" 2>/dev/null; fail=1
fi
scenario 4 > "$work/without.scn"
if ! "$sim" --scenario "$work/without.scn" --out "$work/out-without" --stage-scripts "$stages" \
     --program-folder "$work/prog"; then
  echo "without the boss picture: failed"; tail -n 20 "$work/out-without/messages.log" 2>/dev/null; fail=1
fi
exit $fail
