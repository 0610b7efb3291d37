#!/usr/bin/env bash
# replay_window.sh PROGRAMDIR BUILDDIR SOURCEDIR
# Replays between the real window (under a private Xvfb) and the harness, both ways:
# 1. a game played in the window with keys sent through the X test extension leaves a
#    replay in $XDG_DATA_HOME/Orvindel/Varnel/replays; varnel-sim plays it back with every
#    checkpoint matching, to the score in the replay's name, and its results frame is the
#    window's results frame, pixel for pixel;
# 2. a game recorded by varnel-sim --replays plays back in the window (Varnel --replay) to
#    the same last frame as varnel-sim --replay shows; Escape then ends it with status 0,
#    and the playback wrote no settings and recorded no replay.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/need_tools.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../replay_game.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
own_folders "$tmp"
stop_game_at_exit "$tmp"
fail() { echo "replay_window: $*"; exit 1; }

need_tools Xvfb xdotool compare import
[ -f "$prog/data/grf/logo.bmp" ] || fail "no pictures in $prog"

# A program folder of its own: the game's pictures and waves, and a stage of waves of
# enemies across the middle (tests/scenarios/stages/replay_waves), so that a game of a
# few seconds scores whatever the shipped stage holds.
folder=$tmp/program
mkdir -p "$folder/data"
cp "$prog/Varnel" "$prog/varnel-sim" "$folder/"
ln -s "$prog/data/grf" "$folder/data/grf"
for w in "$prog"/*.wav; do ln -s "$w" "$folder/"; done
cp "$build/stage-scripts/replay_waves/1.std" "$build/stage-scripts/replay_waves/1.bsd" "$folder/data/"
prog=$folder

start_Xvfb "$tmp" || fail "no X server"
export SDL_AUDIODRIVER=dummy

# start_game LOG ARGS...: Varnel on the private server with its own config and data folders.
start_game() {
  local log=$1
  shift
  XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data "$prog/Varnel" "$@" >"$log" 2>&1 &
  game_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Varnel$' | head -n 1)
  [ -n "$wid" ] || fail "no Varnel window appeared: $(cat "$log")"
  xdotool windowfocus --sync "$wid" 2>/dev/null
}

# end_game: waits up to 10 s for the game to end; its status in $status.
end_game() {
  status=""
  for _ in $(seq 100); do
    if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; status=$?; break; fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "Varnel did not end"
  game_pid=""
}

# screen_until_still FILE: the screen, once it has stayed the same for half a second.
screen_until_still() { screen_still "$1" || fail "the screen never stood still"; }

# hold KEY SECONDS: a key held long enough for every loop that polls it to see it.
hold() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# until_screen FILE: waits until the screen shows exactly the picture (up to 20 s).
until_screen() { screen_shows "$1" || fail "the screen never showed $(basename "$1")"; }

# --- 1. played in the window, played back by the harness --------------------------
printf 'wait screen logo\nwait ms 100\nshot logo.png\n' > "$tmp/logo.scn"
"$prog/varnel-sim" --scenario "$tmp/logo.scn" --out "$tmp/logo" > /dev/null 2>&1 || fail "no logo from the harness"
start_game "$tmp/play.log"
until_screen "$tmp/logo/logo.png"
hold z 0.3                        # the logo
sleep 1
xdotool keydown z                 # Start, then fire
sleep 4
xdotool keydown Left
sleep 0.5
xdotool keyup Left keydown Right
sleep 0.7
xdotool keyup Right keydown c
sleep 0.5
xdotool keyup c
sleep 2
xdotool keyup z keydown v
sleep 0.3
xdotool keyup v
sleep 0.5
xdotool keydown Escape            # in the pause: the results
sleep 0.3
xdotool keyup Escape
screen_until_still "$tmp/window-results.png"
xdotool keydown z
sleep 1.5
xdotool keyup z                   # back to the title: the replay is written
sleep 1
kill -TERM "$game_pid"
end_game
folder=$tmp/data/Orvindel/Varnel/replays
file=$(ls "$folder"/*.replay 2>/dev/null | head -n 1)
[ -n "$file" ] || fail "the game in the window left no replay: $(ls -R "$tmp/data" 2>&1; cat "$tmp/play.log")"
name_score=$(replay_score "$file")
printf 'wait screen results\nwait ms 100\nshot results.png\n' > "$tmp/beside.scn"
"$prog/varnel-sim" --replay "$file" --scenario "$tmp/beside.scn" --out "$tmp/sim1" > "$tmp/sim1.log" 2>&1 \
  || fail "varnel-sim did not play the window's replay back: $(cat "$tmp/sim1.log")"
grep -q "^replay ends: frame [0-9]*, score $name_score, [0-9]* checkpoints matched$" "$tmp/sim1.log" \
  || fail "the harness's playback does not end at the score $name_score: $(cat "$tmp/sim1.log")"
# A game that scored: the score shown is the game's, not a zero either side would show.
[ "$name_score" -gt 0 ] || fail "the game in the window scored nothing: $(cat "$tmp/sim1.log")"
diff=$(compare -metric AE "$tmp/window-results.png" "$tmp/sim1/results.png" null: 2>&1)
[ "$diff" = "0" ] || fail "the window's results and the playback's differ in $diff pixels"

# --- 2. recorded by the harness, played back in the window -------------------------
game "" > "$tmp/record.scn"
"$prog/varnel-sim" --scenario "$tmp/record.scn" --out "$tmp/rec" --replays "$tmp/harness-replays" > "$tmp/rec.log" 2>&1 \
  || fail "the harness did not play its game: $(cat "$tmp/rec.log")"
file=$(ls "$tmp"/harness-replays/*.replay 2>/dev/null | head -n 1)
[ -n "$file" ] || fail "the harness recorded no replay"
printf 'wait exit\nshot last.png\n' > "$tmp/last.scn"
"$prog/varnel-sim" --replay "$file" --scenario "$tmp/last.scn" --out "$tmp/sim2" > "$tmp/sim2.log" 2>&1 \
  || fail "varnel-sim did not play its own replay back: $(cat "$tmp/sim2.log")"
rm -rf "$tmp/config" "$tmp/data"
start_game "$tmp/watch.log" --replay "$file"
for _ in $(seq 300); do grep -q '^replay ends' "$tmp/watch.log" && break; sleep 0.1; done
grep -q '^replay ends' "$tmp/watch.log" || fail "the window's playback did not end: $(cat "$tmp/watch.log")"
[ "$(sed -n 's/^replay ends: //p' "$tmp/watch.log")" = "$(sed -n 's/^replay ends: //p' "$tmp/sim2.log")" ] \
  || fail "the window ends at $(cat "$tmp/watch.log"), the harness at $(cat "$tmp/sim2.log")"
screen_until_still "$tmp/window-last.png"
diff=$(compare -metric AE "$tmp/window-last.png" "$tmp/sim2/last.png" null: 2>&1)
[ "$diff" = "0" ] || fail "the window's last frame and the harness's differ in $diff pixels"
hold Escape 0.3
end_game
[ "$status" = 0 ] || fail "Escape after the playback ended with status $status: $(cat "$tmp/watch.log")"
[ ! -e "$tmp/config" ] || fail "the playback wrote settings: $(ls -R "$tmp/config")"
[ ! -e "$tmp/data" ] || fail "the playback recorded something: $(ls -R "$tmp/data")"
echo "replay_window: passed"
