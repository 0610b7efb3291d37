#!/usr/bin/env bash
# The stage's frame pacing on the real window under a private Xvfb (640 x 480 x 24):
#   bench/pacing_measure.sh [PROGRAM_DIR] [FRAMES]
# runs varnel-pacing-probe, which prints how late the releases came against their
# schedule. The CPU share of the real game is scripts/cpu-share.sh's.
set -u
prog=$(cd "${1:-build/bin}" && pwd)
frames=${2:-600}
work=$(mktemp -d)
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xpid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
export SDL_AUDIODRIVER=dummy
"$prog/varnel-pacing-probe" "$frames"
