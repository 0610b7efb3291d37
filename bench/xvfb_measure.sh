#!/usr/bin/env bash
# The real game under Xvfb, measured from outside (see docs/hardening.md):
#   bench/xvfb_measure.sh [PROGRAM_DIR] [SECONDS]
# 1. the pacing probe: how late stage frames are released against their schedule;
# 2. Varnel itself: the share of one core it uses (all its threads, from
#    /proc/PID/stat) over SECONDS on the title and over SECONDS in the stage.
set -u
prog=$(cd "${1:-build/bin}" && pwd)
seconds=${2:-20}
work=$(mktemp -d)
xpid=""; gpid=""
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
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
export DISPLAY=":$(head -n 1 "$work/display")"
export XDG_CONFIG_HOME=$work/config
export SDL_AUDIODRIVER=dummy

"$prog/varnel-pacing-probe" $((seconds * 30))

# ticks PID: user + system clock ticks of the whole process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
share() {
  local what=$1 t0 t1 w0 w1
  t0=$(ticks "$gpid"); w0=$(date +%s.%N)
  sleep "$seconds"
  t1=$(ticks "$gpid"); w1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v s="$w0" -v e="$w1" -v hz="$hz" -v what="$what" \
    'BEGIN { printf "cpu: %s: %.1f %% of one core over %.1f s\n", what, 100 * (b - a) / hz / (e - s), e - s }'
}

"$prog/Varnel" > "$work/game.log" 2>&1 &
gpid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Varnel$' | head -n 1)
[ -n "$wid" ] || { echo "no Varnel window: $(cat "$work/game.log")"; exit 1; }
sleep 7   # the start-up and the 5 s logo
share "title menu"
# "Start": Z held long enough for the title's 30 ms polls to see it.
xdotool keydown --window "$wid" z; sleep 0.3; xdotool keyup --window "$wid" z
sleep 3   # the title's exit and the stage's loading
import -window root "$work/stage.png" 2> /dev/null
share "stage (nothing pressed)"
[ -n "${KEEP_SHOT:-}" ] && cp "$work/stage.png" "$KEEP_SHOT"
kill -TERM "$gpid"; wait "$gpid" 2>/dev/null; gpid=""
