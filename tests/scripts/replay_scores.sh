#!/usr/bin/env bash
# replay_scores.sh PROGRAMDIR BUILDDIR SOURCEDIR
# Varnel --scores and --replay RANK over a replay folder of the golden replays under
# names of their own, a damaged replay and a file that is no replay: the table lists
# every readable game from its header, skips the damaged one with a line on standard
# error, needs no display and writes nothing; a rank that no game has exits 1; and
# --replay 3 plays, in the window under Xvfb, the game the table ranks third, to the
# end the harness gives the same file. The games' scores, ships and lengths are the
# ones tests/replays/expectations.txt holds.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../window_game.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
src=$(cd "$3" && pwd)
tmp=$(mktemp -d)
own_folders "$tmp"
stop_game_at_exit "$tmp"
fail() { echo "replay_scores: $*"; exit 1; }
# Standard error is compared whole: a sanitizer build's leak checker keeps its list of
# suppressions to itself.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
golden=$src/tests/replays
. "$golden/expectations.sh"
folder=$tmp/data/Orvindel/Varnel/replays
mkdir -p "$folder"
# Names that say nothing true: the table must read the files.
cp "$golden/clear_A_8.replay" "$folder/mine_B_0000001.replay"
cp "$golden/pad_A_8.replay" "$folder/short.replay"
cp "$golden/continue_B_8.replay" "$folder/2026-01-01_00-00-00_A_9999999.replay"
cp "$golden/format1_A_8.replay" "$folder/old.replay"  # format 1: whether it was cleared is not known
head -c 300 "$golden/clear_A_16.replay" > "$folder/cut.replay"
echo "not a replay" > "$folder/notes.txt"
scores() { XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config env -u DISPLAY "$prog/Varnel" "$@"; }

scores --scores > "$tmp/table" 2> "$tmp/err"; status=$?
[ "$status" = 0 ] || fail "--scores ended with status $status: $(cat "$tmp/err")"
# Ship A's games first, each ship best first; ranks over both ships by score.
games="clear_A_8 pad_A_8 continue_B_8 format1_A_8"
for n in $games; do
  echo "$n $(expected "$n.ship") $(expected "$n.score") $(expected "$n.cleared") $(expected "$n.length")" || exit 1
done | sort -k3,3nr | awk '{ print NR, $0 }' > "$tmp/ranked"
rank3=$(awk '$1 == 3 { print $2 }' "$tmp/ranked")
expected='rank    score  ship  date (UTC)           cleared  length'
expected+=$(sort -s -k3,3 "$tmp/ranked" | awk '{ printf "\n%4d %8d  %s     DATE  %-7s  %6s", $1, $4, $3, $5, $6 }')
got=$(sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}/DATE/' "$tmp/table")
[ "$got" = "$expected" ] || fail "the table is not the golden games': $(cat "$tmp/table")"
[ "$(cat "$tmp/err")" = "Varnel: skipped cut.replay: truncated: 300 bytes of the $(stat -c %s "$golden/clear_A_16.replay") its header announces" ] \
  || fail "the damaged file is not reported as one skipped line: $(cat "$tmp/err")"
[ ! -e "$tmp/config" ] || fail "--scores wrote settings: $(ls -R "$tmp/config")"
[ "$(ls "$folder" | wc -l)" = 6 ] || fail "--scores changed the folder: $(ls "$folder")"
rm -rf "$tmp/empty"
XDG_DATA_HOME=$tmp/empty env -u DISPLAY "$prog/Varnel" --scores > "$tmp/none" 2>&1 || fail "--scores of no folder failed"
grep -q "^no kept games in $tmp/empty/Orvindel/Varnel/replays$" "$tmp/none" || fail "no folder: $(cat "$tmp/none")"

scores --replay 5 > "$tmp/out" 2>&1; status=$?
[ "$status" = 1 ] && grep -q "^Varnel: --replay 5: no kept game of rank 5 (Varnel --scores lists 4)$" "$tmp/out" \
  || fail "--replay 5 of four games: status $status, $(cat "$tmp/out")"

# Rank 3: the window plays it to the harness's end.
"$prog/varnel-sim" --replay "$golden/$rank3.replay" --out "$tmp/sim" > "$tmp/sim.log" 2>&1 \
  || fail "the harness does not play the golden replay: $(cat "$tmp/sim.log")"
start_Xvfb "$tmp" || fail "no X server"
export SDL_AUDIODRIVER=dummy
XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config "$prog/Varnel" --replay 3 > "$tmp/watch.log" 2>&1 &
game_pid=$!
for _ in $(seq 1200); do grep -q '^replay ends' "$tmp/watch.log" && break; kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
[ "$(grep '^replay ends' "$tmp/watch.log")" = "$(grep '^replay ends' "$tmp/sim.log")" ] \
  || fail "--replay 3 does not end as the harness's playback of rank 3 does: $(cat "$tmp/watch.log") / $(cat "$tmp/sim.log")"
close_window_game
[ "$status" = 0 ] || fail "the playback's close ended with status $status"
echo "replay_scores: passed"
