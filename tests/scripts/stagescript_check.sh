#!/usr/bin/env bash
# varnel-script check on scripts holding one fault of each kind: every fault is
# reported on its line, nothing else is, and the exit status says so.
# Arguments: program folder, build tree, source tree.
set -u
tool="$1/varnel-script"
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# expect FILE STATUS then "LINE|text the finding holds" pairs, one per finding.
expect() {
  local file=$1 status=$2; shift 2
  "$tool" check "$file" > "$work/out" 2>&1; local rc=$?
  [ "$rc" -eq "$status" ] || fail "$(basename "$file"): exit $rc, expected $status"
  local want
  for want in "$@"; do
    grep -qF "$file:${want%%|*}: " "$work/out" && grep -F "$file:${want%%|*}: " "$work/out" | grep -qF "${want#*|}" ||
      fail "$(basename "$file"): no finding '${want#*|}' on line ${want%%|*}"
  done
  local got; got=$(wc -l < "$work/out")
  [ "$got" -eq "$#" ] || { fail "$(basename "$file"): $got findings, expected $#"; cat "$work/out"; }
}

cat > "$work/faults.std.txt" <<'SCRIPT'
; one fault of each kind; lines without a fault are there to be left alone
#ENEMY C:10 X:100 TYPE:0 MOVE:0 GET:1 HP:1 STOP:0 STY:0 STTIME:0 
#TSHOT C:20 TYPE:1 NO:0
  #TSHOT C:25 TYPE:1 NO:0 
#ENEMY C:30 X:100 TYPE:0 MOVE:0 GET:1 HP:1 NO:5 STOP:0 STY:0 STTIME:0 
#ENEMY C:40 X:300 TYPE:0 MOVE:0 GET:1 HP:1 NO:5 STOP:0 STY:0 STTIME:0 
#ENEMY C:40 X:300 TYPE:1 MOVE:0 GET:1 HP:0 NO:6 STOP:0 STY:0 STTIME:0 
#ENEMY C:41 X:300 TYPE:1 MOVE:0 GET:1 HP:1 NO:6 STOP:0 STY:0 STTIME:0 
#ENEMY C:42 X:700 TYPE:1 MOVE:0 GET:1 HP:1 NO:7 STOP:0 STY:0 STTIME:0 
#ENEMY C:43 X:300 TYPE:1 MOVE:0 GET:1 HP:1 NO:7 STOP:0 STY:0 STTIME:0 
#ENEMY C:50 X:100 TYPE:12 MOVE:0 GET:1 HP:1 NO:202 STOP:0 STY:0 STTIME:0 I:6 
#TSHOT C:60 TYPE:14 NO:-1 
#BXYAT C:70 TYPE:0 X:0 Y:0 
#ENEMY C:100 X:300 TYPE:1 MOVE:0 GET:1 HP:1 NO:8 STOP:0 STY:0 STTIME:0 
#ENEMY C:226 X:300 TYPE:1 MOVE:0 GET:1 HP:1 NO:8 STOP:0 STY:0 STTIME:0 
#ENEMY C:227 X:300 TYPE:1 MOVE:0 GET:1 HP:1 NO:8 STOP:0 STY:0 STTIME:0 
#ENEMY C:228 X:300 TYPE:10 MOVE:0 GET:1 HP:1 NO:9 STOP:0 STY:0 STTIME:0 
#ENEMY C:229 X:300 TYPE:1 MOVE:0 GET:1 HP:1 NO:9 STOP:0 STY:0 STTIME:0 
#TSHOT C:65 TYPE:1 NO:0 
#TSHOT C:0 TYPE:1 NO:0 
SCRIPT
expect "$work/faults.std.txt" 1 \
  '2|no "NO:" field' \
  '3|no blank after the "NO:" value' \
  '4|does not start in the first column' \
  '6|slot 5 is still held by the enemy of line 5 in frame 40' \
  '11|enemy slot 202 is outside 0..201' \
  '11|enemy type 12 is outside 0..9' \
  '11|item 6 is outside 0..5' \
  '12|fire pattern 14 is outside 1..13' \
  '12|enemy slot -1 is outside 0..201' \
  '13|fire pattern 0 is outside 1..13' \
  '15|slot 8 is still held by the enemy of line 14 in frame 226 (it leaves 126 frames after it came)' \
  '17|enemy type 10 is outside 0..9' \
  '19|frame 65 follows frame 229' \
  '20|frame 0 ends the script here'

# Slots held for good: an enemy halted without end, and the boss's own slot.
cat > "$work/faults.bsd.txt" <<'SCRIPT'
1,300,209
#ENEMY C:5 X:100 TYPE:0 MOVE:0 GET:1 HP:1 NO:0 STOP:1 STY:100 STTIME:0 
#ENEMY C:6 X:100 TYPE:0 MOVE:0 GET:1 HP:1 NO:201 STOP:0 STY:0 STTIME:0 
#ENEMY C:7 X:700 TYPE:0 MOVE:0 GET:1 HP:1 NO:1 STOP:1 STY:100 STTIME:30 
#ENEMY C:8 X:300 TYPE:1 MOVE:0 GET:1 HP:1 NO:2 STOP:1 STY:100 STTIME:500000 
#ENEMY C:9 X:300 TYPE:1 MOVE:0 GET:1 HP:1 NO:2 STOP:0 STY:0 STTIME:0 
#MOVXY C:9 X:10 Y:10 
SCRIPT
expect "$work/faults.bsd.txt" 1 \
  '1|holds 3 of its four numbers' \
  '1|boss picture 1' \
  '2|slot 0 is still held by the enemy of line 2 in frame 5 when the script repeats (it never leaves)' \
  '3|slot 201 is still held by the boss' \
  '5|slot 2 is still held by the enemy of line 5 in frame 8 when the script repeats' \
  '6|slot 2 is still held by the enemy of line 5 in frame 9 (it leaves 500126 frames after it came)'

# A clean pair passes, enciphered as well as plain.
printf '0,300,209,40\r\n#BXYAT C:30 TYPE:1 X:111 Y:180 \r\n#MOVXY C:45 X:6 Y:10 \r\n' > "$work/clean.bsd.txt"
printf '#ENEMY C:1 X:1 TYPE:0 MOVE:0 GET:1 HP:1 NO:0 STOP:0 STY:0 STTIME:0 \n#TSHOT C:2 TYPE:13 NO:0 \n' > "$work/clean.std.txt"
expect "$work/clean.bsd.txt" 0
expect "$work/clean.std.txt" 0
"$tool" encode "$work/faults.bsd.txt" "$work/faults.bsd" --seed 3
expect "$work/faults.bsd" 1 '1|holds 3 of its four numbers' '1|boss picture 1' '2|when the script repeats' '3|slot 201' \
  '5|slot 2' '6|slot 2'

[ "$fails" -eq 0 ] && echo "stagescript check: all passed"
exit $((fails > 0))
