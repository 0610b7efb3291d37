#!/usr/bin/env bash
# replay_file_limit.sh PROGRAMDIR BUILDDIR SOURCEDIR
# Under a file-size limit (ulimit -f, here set to the byte by prlimit) smaller than a game's
# replay but larger than the settings file, the game's end costs only the replay: the game
# goes on to its end with status 0, one line on standard error says the replay was not
# saved, no temporary file is left in the replay folder, and the settings are written at
# exit. Both in the harness (varnel-sim --replays) and in the real window under Xvfb.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/need_tools.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../window_game.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../replay_game.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
tmp=$(mktemp -d)
own_folders "$tmp"
stop_game_at_exit "$tmp"
fail() { echo "replay_file_limit: $*"; exit 1; }
# Standard error must be the game's alone: the leak checker of a sanitizer build keeps its
# list of suppressions to itself (any report it makes still shows, and fails the test).
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
need_tools prlimit Xvfb xdotool compare import

# A game without a shot fired, so that the harness's sound log stays smaller than the replay.
{
  printf 'wait screen title\nwait flips 2\ndown Z\nwait screen stage\nup Z\nwait flips 300\n'
  printf 'down V\nwait screen pause\nup V\n'
  quit_from_pause
} > "$tmp/game.scn"

# expect_saved_nothing FOLDER ERRFILE SETTINGS: the replay folder holds no file, the
# standard error is the one line, and the settings were written.
expect_saved_nothing() {
  [ -z "$(ls -A "$1" 2>/dev/null)" ] || fail "the replay folder holds $(ls -A "$1")"
  [ "$(wc -l < "$2")" = 1 ] && grep -q "^Varnel: the replay of this game was not saved: .*File too large$" "$2" \
    || fail "standard error is not the one line about the replay: $(cat "$2")"
  grep -q "^bit=" "$3" && grep -q "^Life=" "$3" || fail "the settings were not written: $(cat "$3" 2>&1)"
}

# --- the harness -------------------------------------------------------------------
"$prog/varnel-sim" --scenario "$tmp/game.scn" --out "$tmp/free" --replays "$tmp/free-replays" > "$tmp/free.log" 2>&1 \
  || fail "the game did not play without a limit: $(cat "$tmp/free.log")"
replay=$(stat -c %s "$tmp"/free-replays/*.replay) || fail "no replay without a limit"
largest=$(stat -c %s "$tmp"/free/* | sort -n | tail -n 1)
limit=$((replay - 1))
[ "$largest" -lt "$limit" ] || fail "the harness writes a file of $largest bytes, the replay only $replay: no limit between"
prlimit --fsize="$limit" "$prog/varnel-sim" --scenario "$tmp/game.scn" --out "$tmp/sim" --replays "$tmp/sim-replays" \
  > "$tmp/sim.log" 2> "$tmp/sim.err"
status=$?
[ "$status" = 0 ] || fail "the harness's game ended with status $status under a limit of $limit bytes: $(cat "$tmp/sim.err")"
expect_saved_nothing "$tmp/sim-replays" "$tmp/sim.err" "$tmp/sim/settings.ini"

# --- the real window ---------------------------------------------------------------
start_Xvfb "$tmp" || fail "no X server"
export SDL_AUDIODRIVER=dummy
start_window_game "$tmp/window.log" prlimit --fsize="$limit" "$prog/Varnel"
to_the_pause "$tmp/paused.png"
pause_to_title
kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; fail "the window's game ended with status $? at the replay's write"; }
close_window_game
[ "$status" = 0 ] || fail "the window's game ended with status $status: $(cat "$tmp/window.log")"
expect_saved_nothing "$tmp/data/Orvindel/Varnel/replays" "$tmp/window.log" "$tmp/config/Orvindel/settings.ini"
echo "replay_file_limit: passed (limit $limit bytes, the harness's replay $replay)"
