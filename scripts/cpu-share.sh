#!/usr/bin/env bash
# cpu-share.sh PROGRAMDIR [BIT] [SECONDS]
# The share of one core that the real Varnel uses on the title and in the stage,
# under a private virtual X server (640 x 480, depth 24) with dummy audio.
# BIT is the settings' colour depth (8 by default), SECONDS the span measured on
# each screen (10 by default). The share is the process's user + system time
# (from /proc/PID/stat, which the kernel may sample by ticks) over the span; beside it
# in brackets the exact run time of all its threads (from /proc/PID/task/*/schedstat)
# over the same span, and the wake-ups a second (voluntary context switches of all
# its threads). The game starts with nothing pressed; the first key waits until the
# logo is on screen (libvarnel-firstframe.so, preloaded from PROGRAMDIR, says when),
# since a press during the start-up is lost.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib/need_tools.sh"
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/lib/own_folders.sh"
prog=${1:?usage: cpu-share.sh PROGRAMDIR [BIT] [SECONDS]}
bit=${2:-8}
span=${3:-10}
tmp=$(mktemp -d)
stop_game_at_exit "$tmp"
fail() { echo "cpu-share: $*" >&2; exit 1; }

need_tools Xvfb xdotool
[ -f "$prog/libvarnel-firstframe.so" ] || fail "$prog/libvarnel-firstframe.so is missing: build it"

start_Xvfb "$tmp" || fail "no X server"
own_folders "$tmp"  # the settings in $tmp/config, a game's replay in $tmp/data
export SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_CONFIG_HOME/Orvindel"
printf '[Varnel]\nbit=%s\nLife=4\n' "$bit" >"$XDG_CONFIG_HOME/Orvindel/settings.ini"

: >"$tmp/logo"
# The library writes to descriptor 3 once the first logo frame is presented.
LD_PRELOAD="$prog/libvarnel-firstframe.so" VARNEL_FIRSTFRAME_FD=3 "$prog/Varnel" >"$tmp/game.log" 2>&1 3>"$tmp/logo" &
game_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Varnel$' | head -n 1)
[ -n "$wid" ] || fail "no Varnel window appeared: $(cat "$tmp/game.log")"

for _ in $(seq 300); do [ -s "$tmp/logo" ] && break; sleep 0.1; done
[ -s "$tmp/logo" ] || fail "the logo never showed: $(cat "$tmp/game.log")"

ticks=$(getconf CLK_TCK)
# With SHOTS set to a folder, the screen as measured goes there (title.png, stage.png).
shot() { [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/$1.png"; }
# User + system clock ticks of the game so far (fields 14 and 15; the name may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$game_pid/stat" | awk '{print $12 + $13}'; }
# Nanoseconds all threads of the game have run so far.
run_ns() { cat /proc/"$game_pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# Times any thread of the game has gone to sleep so far (each is a wake-up to come).
sleeps() { cat /proc/"$game_pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'; }
# Prints the shares of one core over the span, in per cent with one decimal, and the wake-ups a second.
measure() {
  local t0 t1 w0 w1 r0 r1 s0 s1
  t0=$(cpu_ticks); r0=$(run_ns); s0=$(sleeps); w0=$(date +%s%N)
  sleep "$span"
  t1=$(cpu_ticks); r1=$(run_ns); s1=$(sleeps); w1=$(date +%s%N)
  awk -v c=$((t1 - t0)) -v hz="$ticks" -v r=$((r1 - r0)) -v s=$((s1 - s0)) -v ns=$((w1 - w0)) \
    'BEGIN { printf "%.1f%% [%.1f%%] %.0f wake-ups/s", 100 * c / hz / (ns / 1e9), 100 * r / ns, s / (ns / 1e9) }'
}
press() {
  xdotool keydown --window "$wid" "$1"; sleep 0.15; xdotool keyup --window "$wid" "$1"
}

xdotool windowfocus --sync "$wid" 2>/dev/null
press z          # ends the logo, which is on screen and reading keys
sleep 2          # the title settles
title=$(measure)
shot title
press z          # "Start": the stage
sleep 2          # the stage's script is read and its first frames run
stage=$(measure)
shot stage
kill -0 "$game_pid" 2>/dev/null || fail "Varnel ended early: $(cat "$tmp/game.log")"
echo "bit=$bit title=${title} stage=${stage} (over ${span} s each)"
