#!/usr/bin/env bash
# input_focus.sh PROGRAMDIR BUILDDIR SOURCEDIR
# The game hears only the keys typed into its own window. Under a private Xvfb, a game is
# paused, and another program's window (xclock: xlogo quits on Escape) takes the focus; "hunter2" and then Escape
# typed there must neither end the game (Escape in the pause would) nor reach its replay.
# Back in the game's window, Escape does end it, and the replay it leaves holds the keys
# played (Z, V, Escape) and none of the typed ones. (The input library's background
# keyboard, which does read behind another window, is inputlib_client.sh's.)
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
prog=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
tmp=$(mktemp -d)
stop_game_at_exit "$tmp"
other_pid=""
trap '[ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null; [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "input_focus: $*"; exit 1; }

for tool in Xvfb xdotool xclock compare import; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done
keys_of="$build/tests/replay_keys"
[ -x "$keys_of" ] || fail "no $keys_of"
[ -f "$prog/data/grf/logo.bmp" ] || fail "no pictures in $prog"

start_Xvfb "$tmp" || fail "no X server"
export SDL_AUDIODRIVER=dummy

XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data "$prog/Varnel" > "$tmp/game.log" 2>&1 &
game_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Varnel$' | head -n 1)
[ -n "$wid" ] || fail "no Varnel window appeared: $(cat "$tmp/game.log")"
xdotool windowfocus --sync "$wid" 2>/dev/null

# hold KEY SECONDS: long enough for every loop that polls the key to see it.
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
# still FILE: the game's window once it has stayed the same for half a second.
still() { screen_still "$1" "$wid" || fail "the game's window never stood still"; }
alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game ended $1: $(cat "$tmp/game.log")"; }

printf 'wait screen logo\nwait ms 100\nshot logo.png\n' > "$tmp/logo.scn"
"$prog/varnel-sim" --scenario "$tmp/logo.scn" --out "$tmp/logo" > /dev/null 2>&1 || fail "no logo from the harness"
screen_shows "$tmp/logo/logo.png" "$wid" || fail "the game never showed its logo"
hold z 0.3   # the logo
sleep 1
hold z 0.3   # Start: the stage
sleep 4
hold v 0.3   # the pause: nothing moves, and Escape here would end the game
still "$tmp/paused.png"

focus_other_window xclock 100x100+500+0 || fail "no other window in front"
# Each key held long enough that a background reading could not miss it.
for k in h u n t e r 2 Escape; do hold "$k" 0.2; done
sleep 1
alive "while keys went to another window"
f=$(xdotool getwindowfocus); [ "$f" = "$other" ] || fail "the focus left the other window (for $f; the game $wid)"
kill "$other_pid"; wait "$other_pid" 2>/dev/null; other_pid=""
still "$tmp/after.png"
diff=$(compare -metric AE "$tmp/paused.png" "$tmp/after.png" null: 2>&1)
[ "$diff" = "0" ] || fail "keys typed into another window left the pause ($diff pixels changed)"

xdotool windowfocus --sync "$wid" 2>/dev/null
hold Escape 0.3   # now the game's own: the results
still "$tmp/results.png"
diff=$(compare -metric AE "$tmp/paused.png" "$tmp/results.png" null: 2>&1)
[ "$diff" != "0" ] || fail "Escape in the game's own window did not leave the pause"
hold z 1.5        # back to the title: the replay is written
sleep 1
alive "before it was closed"
kill -TERM "$game_pid"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
wait "$game_pid"; status=$?; game_pid=""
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
