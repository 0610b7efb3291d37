#!/usr/bin/env bash
# The real game's sound: under Xvfb with SDL's disk audio driver, starting a
# stage must put non-silent samples into the driver's file; with an audio
# driver that does not exist the game must still come up, silent.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$1/Varnel
tmp=$(mktemp -d)
own_folders "$tmp"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

start_Xvfb "$tmp" || exit 1
pids+=("$xvfb_pid")

# The game's window id, waiting for it to appear (bounded; a loaded machine may take a while).
window_of() {
  local w=""
  for _ in $(seq 600); do
    w=$(xdotool search --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# 1. Disk driver: tap Z through the logo and the title into the stage, whose music must be heard.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/out.raw "$prog" >"$tmp/game1.log" 2>&1 &
game=$!
pids+=($game)
win=$(window_of "$game") || { echo "no window with the disk driver"; cat "$tmp/game1.log"; exit 1; }
heard=no
for _ in $(seq 90); do
  xdotool windowfocus "$win" 2>/dev/null
  xdotool keydown z; sleep 0.1; xdotool keyup z
  sleep 0.9
  if [ -s "$tmp/out.raw" ] && [ "$(tr -d '\000' <"$tmp/out.raw" | head -c 1 | wc -c)" -gt 0 ]; then
    heard=yes
    break
  fi
done
kill "$game" 2>/dev/null
[ "$heard" = yes ] || { echo "the disk driver received only silence"; cat "$tmp/game1.log"; exit 1; }

# 2. No device: the game still opens its window and keeps running.
SDL_AUDIODRIVER=no-such-driver "$prog" >"$tmp/game2.log" 2>&1 &
game=$!
pids+=($game)
window_of "$game" >/dev/null || { echo "no window without audio"; cat "$tmp/game2.log"; exit 1; }
sleep 2
kill -0 "$game" 2>/dev/null || { echo "the game ended without audio"; cat "$tmp/game2.log"; exit 1; }
grep -q "playing silent" "$tmp/game2.log" || { echo "no word of the missing audio"; cat "$tmp/game2.log"; exit 1; }
echo "sound through the disk driver; silent without a device"
exit 0
