#!/usr/bin/env bash
# varnel-script encode / decode: byte-for-byte round trips, sizes, the fixed seed,
# the shipped scripts, usage and failures.
# Arguments: program folder, build tree, source tree.
set -u
tool="$1/varnel-script"; source_dir=$3
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# Inputs: a script with CR LF lines, every byte value, and an empty file.
printf '#TSHOT C:1 TYPE:1 NO:0 \r\n; remark\r\n' > "$work/crlf.std.txt"
for i in $(seq 0 255); do printf "\\$(printf '%03o' "$i")"; done > "$work/bytes"
: > "$work/empty"
for f in crlf.std.txt bytes empty; do
  "$tool" encode "$work/$f" "$work/$f.enc" --seed 5 || fail "encode $f"
  "$tool" decode "$work/$f.enc" "$work/$f.dec" || fail "decode $f"
  cmp -s "$work/$f" "$work/$f.dec" || fail "$f does not come back byte for byte"
  plain=$(stat -c %s "$work/$f"); enc=$(stat -c %s "$work/$f.enc")
  [ "$enc" -eq $((plain + 1)) ] || fail "$f: $plain plain bytes gave $enc enciphered"
done
cmp -s "$work/bytes" "$work/bytes.enc" && fail "the enciphered file equals the plain one"

# The same seed makes the same file; the clock-seeded form still decodes.
"$tool" encode "$work/bytes" "$work/again.enc" --seed 5
cmp -s "$work/bytes.enc" "$work/again.enc" || fail "--seed 5 made two different files"
"$tool" encode "$work/bytes" "$work/clock.enc"
"$tool" decode "$work/clock.enc" "$work/clock.dec"
cmp -s "$work/bytes" "$work/clock.dec" || fail "clock-seeded file does not decode"

# The program folder's scripts are the shipped sources, enciphered.
for kind in std bsd; do
  "$tool" decode "$1/data/1.$kind" "$work/shipped.$kind" || fail "decode shipped 1.$kind"
  cmp -s "$work/shipped.$kind" "$source_dir/data/1.$kind.txt" || fail "data/1.$kind is not data/1.$kind.txt"
  "$tool" check "$1/data/1.$kind" > "$work/check.out" || { fail "shipped 1.$kind fails check"; cat "$work/check.out"; }
done

# Usage and failures.
"$tool" --help | grep -q '^usage: varnel-script encode PLAIN OUT \[--seed N\]' || fail "--help prints no usage"
"$tool" > /dev/null 2> "$work/usage"; rc=$?
[ "$rc" -eq 2 ] && grep -q 'usage:' "$work/usage" || fail "no arguments: exit $rc, no usage"
"$tool" encode "$work/bytes" "$work/x" --seed nine > /dev/null 2>&1 && fail "a seed that is no number was taken"
"$tool" encode "$work/missing" "$work/out" 2> "$work/err"; rc=$?
[ "$rc" -eq 1 ] || fail "encode of a missing file: exit $rc"
grep -q "ファイルが見つかりません $work/missing" "$work/err" || fail "no not-found message: $(cat "$work/err")"
[ -e "$work/out" ] && fail "encode of a missing file wrote its output"
"$tool" decode "$work/bytes.enc" "$work/no-such-folder/out" 2> /dev/null && fail "an unwritable output passed"

[ "$fails" -eq 0 ] && echo "stagescript round trip: all passed"
exit $((fails > 0))
