#!/usr/bin/env bash
# replay_golden.sh PROGRAMDIR BUILDDIR SOURCEDIR
# The golden replays (tests/replays: the shipped stage cleared with ship A, ship B with
# a continue, a pad game, each at 8 and 16 bits) play back exactly under this build's
# rules and data, and read field by field by the page's own reader. Their rules version
# is the number in rules_version.h, nothing made from the sources' text, so an edit to
# comments leaves them playable. A replay of another rules version is still played and
# judged by its checkpoints: exactly, or departing at a named frame.
set -u
prog=$(cd "$1" && pwd)
src=$(cd "$3" && pwd)
golden=$src/tests/replays
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "replay_golden: $*"; failed=1; }

names="clear_A_8 clear_A_16 continue_B_8 continue_B_16 pad_A_8 pad_A_16"
version=$(sed -n 's/^constexpr uint32_t kRulesVersion = \([0-9]*\);$/\1/p' "$src/src/platform/rules_version.h")
[ -n "$version" ] || fail "no kRulesVersion in rules_version.h"

# field FILE NAME: one header field as the page's reader reads it.
field() { python3 -c "import sys; sys.path.insert(0, '$golden'); import read_replays as r; \
print(r.read(open('$1', 'rb').read())['$2'])"; }

for n in $names; do
  f=$golden/$n.replay
  [ -f "$f" ] || { fail "$n.replay is missing"; continue; }
  [ "$(field "$f" rules)" = "$version" ] || fail "$n: rules $(field "$f" rules), rules_version.h says $version"
  frames=$(field "$f" frames) score=$(field "$f" score) checkpoints=$(field "$f" checkpoints)
  out=$("$prog/varnel-sim" --replay "$f" --out "$tmp/$n" 2>&1); rc=$?
  [ "$rc" = 0 ] || fail "$n: status $rc: $out"
  # Exactly the verdict: no note of other rules or other data.
  [ "$out" = "replay ends: frame $frames, score $score, $checkpoints checkpoints matched" ] || fail "$n: $out"
done
# The shipped stage's clear keeps its score, and the flag says it was cleared.
for d in 8 16; do
  [ "$(field "$golden/clear_A_$d.replay" score)" = 800300 ] || fail "clear_A_$d: not the shipped stage's 800300"
  [ "$(field "$golden/clear_A_$d.replay" cleared)" = True ] || fail "clear_A_$d: not marked cleared"
done
python3 "$golden/read_replays.py" "$golden"/*.replay > "$tmp/read.log" || fail "the page's reader: $(cat "$tmp/read.log")"

# Another rules version, resealed: played and judged by the checkpoints. Unchanged it
# plays exactly; with its first checkpoint changed it departs at frame 60.
python3 - "$golden/pad_A_8.replay" "$tmp" <<'PY'
import sys, zlib
b = bytearray(open(sys.argv[1], 'rb').read())
def seal(b, name):
    b[-4:] = (zlib.crc32(bytes(b[:-4])) & 0xFFFFFFFF).to_bytes(4, 'little')
    open(sys.argv[2] + '/' + name, 'wb').write(b)
b[12:16] = (99).to_bytes(4, 'little')  # the rules version
seal(b, 'other-rules.replay')
b[76] ^= 1  # the first checkpoint
seal(b, 'other-rules-departs.replay')
PY
out=$("$prog/varnel-sim" --replay "$tmp/other-rules.replay" --out "$tmp/o1" 2>/dev/null); rc=$?
[ "$rc" = 0 ] && [ "$(echo "$out" | sed -n 2p)" = "recorded under rules 99, played under rules $version: it plays exactly" ] \
  || fail "another rules version, status $rc: $out"
out=$("$prog/varnel-sim" --replay "$tmp/other-rules-departs.replay" --out "$tmp/o2" 2>/dev/null); rc=$?
[ "$rc" = 1 ] && [ "$out" = "replay departs at frame 60: the game's state differs from the recording's
recorded under rules 99, played under rules $version: it departs" ] || fail "another rules version departing, status $rc: $out"

[ "$failed" = 0 ] && echo "replay_golden: passed"
exit "$failed"
