#!/usr/bin/env bash
# The stage's frame pacing on the real window under a private Xvfb (640 x 480 x 24):
#   bench/pacing_measure.sh [PROGRAM_DIR] [FRAMES]
# runs varnel-pacing-probe, which prints how late the releases came against their
# schedule. The CPU share of the real game is scripts/cpu-share.sh's.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/own_folders.sh"
prog=$(cd "${1:-build/bin}" && pwd)
frames=${2:-600}
xvfb_session || exit 1
own_folders "$xvfb_work"  # nothing the probe starts reads or writes a player's files
export SDL_AUDIODRIVER=dummy
"$prog/varnel-pacing-probe" "$frames"
