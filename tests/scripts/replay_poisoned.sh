#!/usr/bin/env bash
# replay_poisoned.sh PROGRAMDIR BUILDDIR SOURCEDIR
# A replay whose start state is poisoned (the checksum made good again) is refused
# before anything is applied: status 2 and a sentence that names the field. NaN never
# reaches a conversion to an integer, a huge lifeSetting never starts a game, and the
# start state cannot change the ship or the lives that the header's checks approved.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
src=$(cd "$3" && pwd)
tmp=$(mktemp -d)
own_folders "$tmp"  # the game's settings and replays stay in $tmp
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "replay_poisoned: $*"; failed=1; }

# poison FIELD VALUE OUT: the golden pad game with one start-state value replaced.
poison() {
  python3 "$src/tests/replays/poison.py" "$src/tests/replays/pad_A_8.replay" "$1" "$2" "$3"
}

while read -r field value message; do
  poison "$field" "$value" "$tmp/p.replay" || { fail "cannot poison $field"; continue; }
  out=$("$prog/varnel-sim" --replay "$tmp/p.replay" --out "$tmp/out" 2>&1); rc=$?
  [ "$rc" = 2 ] || fail "$field = $value: status $rc: $out"
  echo "$out" | grep -qF "damaged: its start state's $field $message" || fail "$field = $value: $out"
done <<'CASES'
lifeSetting nan is not a finite number
lifeSetting 1e12 is beyond the range of its type
lifeSetting -inf is not a finite number
fireCooldown nan is not a finite number
playerX 0.5 is not a whole number
bossX inf is not a finite number
joyExists 70000 is beyond the range of its type
shipType 1 (1.000000) is not the header's ship
lifeSetting 9 (9.000000) is not the header's lives setting
joyExists 0 is not the header's pad flag
CASES

[ "$failed" = 0 ] && echo "replay_poisoned: passed"
exit "$failed"
