#!/usr/bin/env bash
# The input library as its clients meet it: the client tests and the example client,
# on an X server of their own (keys typed by xdotool into a real SDL window,
# pads as SDL virtual joysticks), registering into a temporary configuration folder.
# Arguments: program folder, build tree, source tree.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
program_dir=$1
build_dir=$2
lib="$program_dir/libBRASK_DLL.so"
tests="$build_dir/src/inputlib/inputlib_tests"
client="$program_dir/braskclient"
for f in "$lib" "$tests" "$client"; do [ -e "$f" ] || { echo "missing $f"; exit 1; }; done

tmp=$(mktemp -d)
xvfb_pid=
client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill "$client_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A private X server at depth 24.
start_Xvfb "$tmp" || exit 1
export XDG_CONFIG_HOME="$tmp/config"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_CONFIG_HOME"

BRASK_LIBRARY="$lib" "$tests"

# The example client: registers the library, holds a virtual pad, and prints what is
# held until Escape is; here it must see Z, then the pad, then leave on Escape.
out="$tmp/client.out"
rm -rf "$XDG_CONFIG_HOME"/*
# Each key is held until the client has shown it: a press and release between two of
# its readings would never be seen, as with any reading of key states.
timeout 120 "$client" --register "$lib" --virtual-pad -32768,32767,1,6 --until-escape > "$out" 2>&1 &
client_pid=$!
wait_for() {
  for _ in $(seq 400); do grep -q -- "$1" "$out" && return 0; sleep 0.05; done
  echo "the client never printed '$1':"; cat "$out"; return 1
}
wait_for "ready"
# The registration names the library by the name it was loaded by, in its folder made absolute.
grep -qxF "InprocServer32=$(cd "$program_dir" && pwd -P)/libBRASK_DLL.so" "$XDG_CONFIG_HOME/components/registry.ini"
wait_for "pad x=-5000 y=5000 BT1 BT6"
xdotool keydown z
wait_for "keys Z;"
xdotool keyup z
wait_for "keys -;"
# In the background: another program's window takes the focus, and the keys still read.
focus_other_window xlogo 100x100+400+0
xdotool keydown x
wait_for "keys X;"
xdotool keyup x
[ "$(xdotool getwindowfocus)" = "$other" ] || { echo "the focus left the other window"; exit 1; }
kill "$other_pid"; wait "$other_pid" 2>/dev/null || true
xdotool keydown Escape
wait_for "^done$"
xdotool keyup Escape
wait "$client_pid"
client_pid=
echo "inputlib_client: client tests passed; example client read Z, X behind another window, and the virtual pad"
cat "$out"
