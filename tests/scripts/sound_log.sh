#!/usr/bin/env bash
# The harness's sound log: starting a stage rewinds and loops the stage music,
# and firing restarts the shot sound, each line with the entry's name, its
# argument and the virtual time and flip.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
sim=$1/varnel-sim
tmp=$(mktemp -d)
own_folders "$tmp"  # the game's settings and replays stay in $tmp
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/play.scn" <<'SCN'
wait screen title
wait flips 2
down Z
wait ms 60
up Z
wait screen stage
wait ms 2000
down Z
wait ms 1000
up Z
SCN
"$sim" --scenario "$tmp/play.scn" --out "$tmp/out" || { echo "the run failed"; cat "$tmp/out/messages.log"; exit 1; }
log=$tmp/out/sounds.log
fail() { echo "$1"; echo "--- sounds.log"; head -n 20 "$log"; exit 1; }
stamp='ms=[0-9]+ flips=[0-9]+$'
grep -Eq "^SetCurrentPosition SndStageMusic 0 $stamp" "$log" || fail "no rewind of the stage music"
grep -Eq "^Play SndStageMusic 1 $stamp" "$log" || fail "the stage music is not played looping"
# The rewind comes before the play, and a shot is a restart: Stop, rewind, Play once.
ops=$(grep SndStageMusic "$log" | head -n 2 | cut -d' ' -f1 | tr '\n' ' ')
[ "$ops" = "SetCurrentPosition Play " ] || fail "the music is not rewound before it plays"
grep -A2 -E "^Stop SndShot" "$log" | head -n 3 | cut -d' ' -f1-3 | tr '\n' '|' | grep -q "^Stop SndShot 0|SetCurrentPosition SndShot 0|Play SndShot 0|$" ||
  fail "a shot is not a restart"
echo "sound log: $(wc -l <"$log") lines"
exit 0
