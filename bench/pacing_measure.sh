#!/usr/bin/env bash
# The stage's frame pacing on the real window under a private Xvfb (640 x 480 x 24):
#   bench/pacing_measure.sh [PROGRAM_DIR] [FRAMES]
# runs varnel-pacing-probe, which prints how late the releases came against their
# schedule. The CPU share of the real game is scripts/cpu-share.sh's.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"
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
start_Xvfb "$work" || exit 1
xpid=$xvfb_pid
export SDL_AUDIODRIVER=dummy
"$prog/varnel-pacing-probe" "$frames"
