#!/usr/bin/env bash
# What a player waits for at start-up, in the real window under a private Xvfb
# (640 x 480 x 24) with SDL's dummy audio driver (which opens the 44100 Hz stereo
# device the game asks for):
#   bench/startup_measure.sh [PROGRAM_DIR] [BIT] [RUNS]
# runs varnel-startup-probe: RUNS fresh starts (11 by default) at colour depth BIT
# (8 by default), each timed from exec to the first presented logo frame.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/own_folders.sh"
prog=$(cd "${1:-build/bin}" && pwd)
bit=${2:-8}
runs=${3:-11}
xvfb_session || exit 1
own_folders "$xvfb_work"  # the game's settings (written below) and anything it keeps
export SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_CONFIG_HOME/Orvindel"
printf '[Varnel]\nbit=%s\nLife=4\n' "$bit" >"$XDG_CONFIG_HOME/Orvindel/settings.ini"
echo "bit=$bit"
"$prog/varnel-startup-probe" "$prog" "$runs"
