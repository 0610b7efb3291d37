#!/usr/bin/env bash
# replay_golden.sh PROGRAMDIR BUILDDIR SOURCEDIR
# The golden replays (tests/replays: the shipped stage cleared with ship A, ship B with
# a continue, a pad game, each at 8 and 16 bits) play back exactly under this build's
# rules and data, to the frames, score and checkpoints that tests/replays/expectations.txt
# holds for each, and read field by field by the reader written from the format page
# (tests/replays/read_replays.py, from docs/replays.md alone). Their rules version
# is the number in rules_version.h, nothing made from the sources' text, so an edit to
# comments leaves them playable. A replay of another rules version is still played and
# judged by its checkpoints: exactly, or departing at a named frame; so are one of other
# game data and a format 1 file (tests/replays/format1_A_8.replay, kept as it was recorded).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
src=$(cd "$3" && pwd)
golden=$src/tests/replays
. "$golden/expectations.sh"
tmp=$(mktemp -d)
own_folders "$tmp"  # the game's settings and replays stay in $tmp
trap 'rm -rf "$tmp"' EXIT
# The reader is imported from tests/replays: no bytecode of it is left in the source tree.
export PYTHONDONTWRITEBYTECODE=1
failed=0
fail() { echo "replay_golden: $*"; failed=1; }

names="clear_A_8 clear_A_16 continue_B_8 continue_B_16 pad_A_8 pad_A_16"
version=$(sed -n 's/^constexpr uint32_t kRulesVersion = \([0-9]*\);$/\1/p' "$src/src/platform/replay/rules_version.h")
[ -n "$version" ] || fail "no kRulesVersion in rules_version.h"

# The header fields as the format page's reader reads them: name, rules, frames, score, checkpoints, cleared.
python3 - "$golden" $names > "$tmp/fields" <<'PY' || fail "the format page's reader cannot read a golden replay"
import sys
sys.path.insert(0, sys.argv[1])
import read_replays as r
for n in sys.argv[2:]:
    f = r.read(open('%s/%s.replay' % (sys.argv[1], n), 'rb').read())
    print(n, f['rules'], f['frames'], f['score'], f['checkpoints'], f['cleared'])
PY

while read -r n rules frames score checkpoints cleared; do
  [ "$rules" = "$version" ] || fail "$n: rules $rules, rules_version.h says $version"
  want="$(expected "$n.frames") $(expected "$n.score") $(expected "$n.checkpoints") $(expected "$n.cleared")"
  case $cleared in True) cleared=yes ;; False) cleared=no ;; esac
  [ "$frames $score $checkpoints $cleared" = "$want" ] ||
    fail "$n: frames, score, checkpoints, cleared are $frames $score $checkpoints $cleared, expectations.txt says $want"
  # (standard output only: a sanitizer build adds its report of suppressions to standard error)
  out=$("$prog/varnel-sim" --replay "$golden/$n.replay" --out "$tmp/$n" 2> "$tmp/$n.err"); rc=$?
  [ "$rc" = 0 ] || fail "$n: status $rc: $out $(cat "$tmp/$n.err")"
  # Exactly the verdict: no note of other rules or other data.
  [ "$out" = "replay ends: frame $frames, score $score, $checkpoints checkpoints matched" ] || fail "$n: $out"
  # The shipped stage's clear is one.
  case $n in clear_A_*) [ "$cleared" = yes ] || fail "$n: not cleared" ;; esac
done < "$tmp/fields"
[ "$(wc -l < "$tmp/fields")" = 6 ] || fail "six golden replays, not $(wc -l < "$tmp/fields")"
python3 "$golden/read_replays.py" $(for n in $names; do echo "$golden/$n.replay"; done) > "$tmp/read.log" || fail "the format page's reader: $(cat "$tmp/read.log")"

# The format page's reader reads what the game writes and plays: a negative score and a
# date before 2020 (signed fields), and a varint as the game's reader does (ten bytes at
# most, no bit past the 64th).
python3 - "$golden" "$(expected pad_A_8.frames)" <<'PY' || fail "the format page's reader refuses signed fields or reads varints otherwise"
import struct, sys, zlib
sys.path.insert(0, sys.argv[1])
import read_replays as r
b = bytearray(open(sys.argv[1] + '/pad_A_8.replay', 'rb').read())
struct.pack_into('<q', b, 40, 86400)  # 1970-01-02
struct.pack_into('<i', b, 52, -50)
b[-4:] = (zlib.crc32(bytes(b[:-4])) & 0xFFFFFFFF).to_bytes(4, 'little')
f = r.read(bytes(b))
assert (f['score'], f['frames']) == (-50, int(sys.argv[2])), f
assert r.varint(bytes([0xFF] * 9 + [0x01]), 0) == ((1 << 64) - 1, 10)
assert r.varint(bytes([0x87, 0x80, 0x00]), 0) == (7, 3)
for bad in (bytes([0x80] * 9 + [0x02]), bytes([0x80] * 10 + [0x00])):
    try:
        r.varint(bad, 0)
        sys.exit('read a varint past 64 bits: ' + bad.hex())
    except r.Bad:
        pass
PY

# Another rules version, resealed: played and judged by the checkpoints. Unchanged it
# plays exactly; with its first checkpoint changed it departs at frame 60.
python3 - "$golden/pad_A_8.replay" "$tmp" <<'PY'
import sys, zlib
b = bytearray(open(sys.argv[1], 'rb').read())
def seal(b, name):
    b[-4:] = (zlib.crc32(bytes(b[:-4])) & 0xFFFFFFFF).to_bytes(4, 'little')
    open(sys.argv[2] + '/' + name, 'wb').write(b)
data = bytearray(b)
data[24] ^= 1  # the game data hash
seal(data, 'other-data.replay')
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

# Other game data than this build loads (the palette or the boss picture changed): played,
# and the verdict says so.
out=$("$prog/varnel-sim" --replay "$tmp/other-data.replay" --out "$tmp/o3" 2>/dev/null); rc=$?
[ "$rc" = 0 ] && [ "$(echo "$out" | sed -n 2p)" = "recorded with other game data than this game loads: it plays exactly" ] \
  || fail "other game data, status $rc: $out"

# A format 1 file, from a build whose rules identifier hashed its sources (the fire,
# laser, move and pause of replay_game.sh on the shipped stage, recorded before the
# journal kept only the game's keys): read and played, never refused.
out=$("$prog/varnel-sim" --replay "$golden/format1_A_8.replay" --out "$tmp/f1" 2>/dev/null); rc=$?
case "$rc:$(echo "$out" | sed -n 2p)" in
  "0:recorded before rules versions (format 1), played under rules $version: it plays exactly") ;;
  "1:recorded before rules versions (format 1), played under rules $version: it departs") ;;
  *) fail "a format 1 replay, status $rc: $out" ;;
esac

[ "$failed" = 0 ] && echo "replay_golden: passed"
exit "$failed"
