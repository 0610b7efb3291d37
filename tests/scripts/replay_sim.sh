#!/usr/bin/env bash
# replay_sim.sh PROGRAMDIR BUILDDIR SOURCEDIR
# Replays in the harness: games recorded by varnel-sim --replays (keyboard and ship A,
# pad and ship B, two games in one run, one the window's close cut short) play back
# with every checkpoint matching; a
# changed checkpoint departs at its frame with status 1; other stage scripts are refused
# with status 2; Replays=0 records nothing and is kept; a folder that cannot be written
# costs one line on standard error and nothing else.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
stage=$build/stage-scripts/replay_waves
tmp=$(mktemp -d)
own_folders "$tmp"  # the game's settings and replays stay in $tmp
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "replay_sim: $*"; failed=1; }
sim() { "$prog/varnel-sim" --stage-scripts "$stage" "$@"; }

. "$(dirname "${BASH_SOURCE[0]}")/../replay_game.sh"

# recorded NAME: the one replay in $tmp/NAME, else a failure.
recorded() { ls "$tmp/$1"/*.replay 2>/dev/null | head -n 1; }

# plays_back FILE WHAT: the replay plays back to its own frame count and score.
plays_back() {
  local out score
  out=$(sim --replay "$1" --out "$tmp/play-$(basename "$1")" 2>&1) || { fail "$2: $out"; return; }
  score=$(replay_score "$1")
  echo "$out" | grep -q "^replay ends: frame [0-9]*, score $score, [1-9][0-9]* checkpoints matched$" \
    || fail "$2: $out"
}

# Ship A on the keyboard, then two games in one run: the second starts with what the
# first left behind (its fire cooldown), which its playback must start from too.
game "" > "$tmp/a.scn"
sim --scenario "$tmp/a.scn" --out "$tmp/a" --replays "$tmp/a-replays" > "$tmp/a.log" 2>&1 || fail "game A: $(cat "$tmp/a.log")"
fileA=$(recorded a-replays)
[ -n "$fileA" ] || fail "game A left no replay"
case $(basename "$fileA") in *_A_*) ;; *) fail "game A's replay is named $(basename "$fileA")" ;; esac
[ -n "$fileA" ] && plays_back "$fileA" "game A"

{ game ""; game ""; } > "$tmp/two.scn"
sim --scenario "$tmp/two.scn" --out "$tmp/two" --replays "$tmp/two-replays" > "$tmp/two.log" 2>&1 \
  || fail "two games: $(cat "$tmp/two.log")"
[ "$(ls "$tmp/two-replays" | wc -l)" = 2 ] || fail "two games left $(ls "$tmp/two-replays")"
for f in "$tmp"/two-replays/*.replay; do plays_back "$f" "two games, $(basename "$f")"; done

# "hunter2", Enter and Space typed during a game (in the stage and in the pause): the
# replay keeps none of them, as the page's reader checks, and still plays back.
sed 's/^wait flips 100$/down 0x23 0x16 0x31 0x14 0x12 0x13 0x03 ENTER SPACE\nwait flips 100\nup 0x23 0x16 0x31 0x14 0x12 0x13 0x03 ENTER SPACE/; s/^wait ms 200$/down 0x1E ENTER\nwait ms 200\nup 0x1E ENTER/' \
  <(game "") > "$tmp/typed.scn"
sim --scenario "$tmp/typed.scn" --out "$tmp/typed" --replays "$tmp/typed-replays" > "$tmp/typed.log" 2>&1 \
  || fail "typed letters: $(cat "$tmp/typed.log")"
fileT=$(recorded typed-replays)
if [ -n "$fileT" ]; then
  python3 "$3/tests/replays/read_replays.py" "$fileT" > "$tmp/typed-read.log" || fail "typed letters: $(cat "$tmp/typed-read.log")"
  # The build records the rules version written in rules_version.h, a number no edit of
  # the sources' text changes.
  version=$(sed -n 's/^constexpr uint32_t kRulesVersion = \([0-9]*\);$/\1/p' "$3/src/platform/replay/rules_version.h")
  grep -q "^$fileT: rules $version, " "$tmp/typed-read.log" || fail "typed letters: not rules $version: $(cat "$tmp/typed-read.log")"
  plays_back "$fileT" "typed letters"
else
  fail "typed letters left no replay"
fi

# Ship B, steered and fired with the pad.
sed 's/^down LEFT$/pad x -5000/; s/^up LEFT$/pad x 0/; s/^down C$/pad down 2/; s/^up C$/pad up 2/' \
  <(game X) > "$tmp/b.scn"
sim --pad --scenario "$tmp/b.scn" --out "$tmp/b" --replays "$tmp/b-replays" > "$tmp/b.log" 2>&1 \
  || fail "game B: $(cat "$tmp/b.log")"
fileB=$(recorded b-replays)
case $(basename "${fileB:-none}") in *_B_*) plays_back "$fileB" "game B with the pad" ;; *) fail "game B: ${fileB:-no replay}" ;; esac

# The window closed in the middle of a game: the replay is written, and plays back to that moment.
printf 'wait screen title\nwait flips 2\ndown Z\nwait screen stage\nwait flips 100\nclose\n' > "$tmp/closed.scn"
sim --scenario "$tmp/closed.scn" --out "$tmp/closed" --replays "$tmp/closed-replays" > "$tmp/closed.log" 2>&1 \
  || fail "closed mid-game: $(cat "$tmp/closed.log")"
fileC=$(recorded closed-replays)
if [ -z "$fileC" ]; then
  fail "a game closed in its middle left no replay"
else
  out=$(sim --replay "$fileC" --out "$tmp/closed-play" 2>&1) || fail "closed mid-game, played back: $out"
  echo "$out" | grep -q "^replay ends: frame 10[0-9], score [0-9]*, 1 checkpoints matched$" || fail "closed mid-game: $out"
fi

# A changed checkpoint (the checksum made good again): the playback departs at frame 60.
if [ -n "$fileA" ]; then
  python3 - "$fileA" "$tmp/changed.replay" <<'EOF'
import sys, zlib
b = bytearray(open(sys.argv[1], 'rb').read())
b[76] ^= 1  # the first checkpoint
b[-4:] = (zlib.crc32(bytes(b[:-4])) & 0xFFFFFFFF).to_bytes(4, 'little')
open(sys.argv[2], 'wb').write(b)
EOF
  out=$(sim --replay "$tmp/changed.replay" --out "$tmp/changed" 2>/dev/null); rc=$?
  [ "$rc" = 1 ] || fail "a changed checkpoint: status $rc"
  [ "$out" = "replay departs at frame 60: the game's state differs from the recording's" ] \
    || fail "a changed checkpoint: $out"

  # The shipped stage is not the one it was recorded with.
  out=$("$prog/varnel-sim" --replay "$fileA" --out "$tmp/other" 2>&1); rc=$?
  [ "$rc" = 2 ] || fail "other stage scripts: status $rc"
  echo "$out" | grep -q "recorded with other stage scripts" || fail "other stage scripts: $out"
fi

# Replays=0: nothing recorded, and the key survives the shutdown's write.
printf '[Varnel]\nReplays=0\nbit=8\nLife=4\n' > "$tmp/off.ini"
sim --scenario "$tmp/a.scn" --out "$tmp/off" --settings "$tmp/off.ini" --replays "$tmp/off-replays" > "$tmp/off.log" 2>&1 \
  || fail "Replays=0: $(cat "$tmp/off.log")"
[ ! -e "$tmp/off-replays" ] || fail "Replays=0 recorded $(ls "$tmp/off-replays")"
grep -q '^Replays=0$' "$tmp/off.ini" || fail "the shutdown dropped Replays=0: $(cat "$tmp/off.ini")"

# A folder that cannot be made: the game goes on, one line says so.
echo "in the way" > "$tmp/file"
# (a sanitizer build's leak checker keeps its list of suppressions off standard error here)
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0" \
  sim --scenario "$tmp/a.scn" --out "$tmp/blocked" --replays "$tmp/file/replays" > "$tmp/blocked.out" 2> "$tmp/blocked.err" \
  || fail "an unwritable folder ended the run: $(cat "$tmp/blocked.err")"
# (Only the programs' own lines count: a sanitizer build adds its report of suppressions.)
[ "$(grep -c '^Varnel: \|^varnel-sim: ' "$tmp/blocked.err")" = 1 ] &&
  grep -q "^Varnel: the replay of this game was not saved: cannot make" "$tmp/blocked.err" \
  || fail "an unwritable folder: $(cat "$tmp/blocked.err")"
grep -q '^bit=8$' "$tmp/blocked/settings.ini" || fail "an unwritable replay folder cost the settings"

[ "$failed" = 0 ] && echo "replay_sim: passed"
exit "$failed"
