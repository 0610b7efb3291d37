#!/usr/bin/env bash
# input_focus.sh PROGRAMDIR BUILDDIR SOURCEDIR
# The game hears only the keys typed into its own window. Under a private Xvfb, a game is
# paused, and another program's window (xclock: xlogo quits on Escape) takes the focus; "hunter2" and then Escape
# typed there must neither end the game (Escape in the pause would) nor reach its replay.
# Back in the game's window, Escape does end it, and the replay it leaves holds the keys
# played (Z, V, Escape) and none of the typed ones. (The input library's background
# keyboard, which does read behind another window, is inputlib_client.sh's.)
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/need_tools.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../window_game.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
own_folders "$tmp"
stop_game_at_exit "$tmp"
other_pid=""
trap '[ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null; [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "input_focus: $*"; exit 1; }

need_tools Xvfb xdotool xclock compare import
keys_of="$build/tests/replay_keys"
[ -x "$keys_of" ] || fail "no $keys_of"
[ -f "$prog/data/grf/logo.bmp" ] || fail "no pictures in $prog"

start_Xvfb "$tmp" || fail "no X server"
export SDL_AUDIODRIVER=dummy
start_window_game "$tmp/game.log" "$prog/Varnel"
alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended $1: $(cat "$tmp/game.log")"; }
to_the_pause "$tmp/paused.png"

focus_other_window xclock 100x100+500+0 || fail "no other window in front"
# Each key held long enough that a background reading could not miss it.
for k in h u n t e r 2 Escape; do hold "$k" 0.2; done
sleep 1
alive "while keys went to another window"
f=$(xdotool getwindowfocus); [ "$f" = "$other" ] || fail "the focus left the other window (for $f; the game $wid)"
kill "$other_pid"; wait "$other_pid" 2>/dev/null; other_pid=""
window_still "$tmp/after.png"
diff=$(compare -metric AE "$tmp/paused.png" "$tmp/after.png" null: 2>&1)
[ "$diff" = "0" ] || fail "keys typed into another window left the pause ($diff pixels changed)"

xdotool windowfocus --sync "$wid" 2>/dev/null
hold Escape 0.3   # now the game's own: the results
window_still "$tmp/results.png"
diff=$(compare -metric AE "$tmp/paused.png" "$tmp/results.png" null: 2>&1)
[ "$diff" != "0" ] || fail "Escape in the game's own window did not leave the pause"
hold z 1.5        # back to the title: the replay is written
sleep 1
alive "before it was closed"
close_window_game
[ "$status" = 0 ] || fail "the close ended with status $status: $(cat "$tmp/game.log")"

file=$(ls "$tmp"/data/Orvindel/Varnel/replays/*.replay 2>/dev/null | head -n 1)
[ -n "$file" ] || fail "the game left no replay: $(cat "$tmp/game.log")"
"$keys_of" "$file" > "$tmp/keys" || fail "the replay cannot be read"
# DirectInput scan codes: Z 0x2c, V 0x2f, Escape 0x01; h 0x23, u 0x16, n 0x31, t 0x14,
# e 0x12, r 0x13, 2 0x03.
for k in 0x2c 0x2f 0x01; do
  grep -qx "$k" "$tmp/keys" || fail "the replay misses the game's own key $k: $(tr '\n' ' ' < "$tmp/keys")"
done
for k in 0x23 0x16 0x31 0x14 0x12 0x13 0x03; do
  grep -qx "$k" "$tmp/keys" && fail "the replay holds $k, typed into another window: $(tr '\n' ' ' < "$tmp/keys")"
done
echo "input_focus: passed (the replay holds $(tr '\n' ' ' < "$tmp/keys"))"
