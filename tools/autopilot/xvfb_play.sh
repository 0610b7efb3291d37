#!/usr/bin/env bash
# Plays the shipped stage in the real Varnel window under Xvfb, from the title to
# the boss and to "Clear!", with the keyboard alone, and takes pictures of a busy
# moment, the boss and the results.
#
#   tools/autopilot/xvfb_play.sh BUILD_DIR OUT_DIR
#
# 1. varnel-autopilot plans the input (a few minutes) and writes plan.txt and play.scn;
# 2. varnel-sim plays play.scn, as a check that the plan reaches "Clear!" in the harness;
# 3. Varnel runs on a private Xvfb (depth 24) with 9 lives from a temporary
#    XDG_CONFIG_HOME, and xvfb_drive.py plays the plan into its window in real time,
#    frame by frame; checks.log tells whether the window stayed in step with the plan.
# Outside the tests: it takes as long as the stage itself (about four minutes).
# Needs Xvfb, xdotool, xwd and convert (scripts/install-deps.sh).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
bin=$build/bin
tmp=$(mktemp -d)
xvfb_pid=""; game_pid=""
cleanup() {
  # The game first (its shutdown needs the display), then the display.
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

if [ ! -f "$out/plan.txt" ]; then
  "$bin/varnel-autopilot" "$out" --lives 9 2>"$out/autopilot.log" || { echo "no plan reaches the end"; exit 1; }
fi
printf '[Varnel]\r\nbit=8\r\nLife=9\r\n' > "$tmp/settings.ini"
"$bin/varnel-sim" --scenario "$out/play.scn" --out "$out/harness" --settings "$tmp/settings.ini" \
  || { echo "the plan fails in the harness"; exit 1; }

start_Xvfb "$tmp" || exit 1
own_folders "$tmp"  # the settings in $tmp/config, a game's replay in $tmp/data
mkdir -p "$XDG_CONFIG_HOME/Orvindel"
cp "$tmp/settings.ini" "$XDG_CONFIG_HOME/Orvindel/settings.ini"
export SDL_AUDIODRIVER=dummy
# A frame that comes late makes the window skip a picture, which the count of
# pictures cannot see: the game, the display and the driver run before other work.
nice -n -10 "$bin/Varnel" >"$out/game.log" 2>&1 &
game_pid=$!
renice -n -10 -p "$xvfb_pid" >/dev/null
nice -n -10 timeout 600 python3 "$here/xvfb_drive.py" "$out/plan.txt" "$out"
status=$?
sleep 1
# The kept pictures, for a look beside the harness's pictures of the same flips
# (in step, only the random stars, the frame-rate figure and the laser gauge differ).
for raw in "$out"/busy.bgra "$out"/boss.bgra "$out"/last_frame.bgra "$out"/check_*.bgra; do
  [ -f "$raw" ] && convert -size 640x480 -depth 8 bgra:"$raw" -alpha off "${raw%.bgra}.png" && rm -f "$raw"
done
cat "$out/checks.log"
exit $status
