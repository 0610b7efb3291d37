#!/usr/bin/env bash
# The two settings across runs: written at every exit (the title's "Exit" or a
# closed window), read at the next start, and a stored "bit" that the display
# refuses ending the start-up with the error report and leaving the file as it was.
# Usage: shell_settings.sh PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
sim="$1/varnel-sim"
work=$(mktemp -d)
own_folders "$work"  # the game's settings and replays stay in $work
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME SETTINGS EXPECTED_STATUS [OPTIONS...]: plays $work/NAME.scn with that settings file.
run() {
  local name=$1 settings=$2 want=$3
  shift 3
  mkdir -p "$work/out-$name"
  "$sim" --scenario "$work/$name.scn" --out "$work/out-$name" --settings "$settings" "$@" >"$work/out-$name/stdout" 2>&1
  local got=$?
  if [ "$got" != "$want" ]; then
    fail "$name: exit status $got, expected $want"
    cat "$work/out-$name/stdout"
    for f in messages.log trace.log; do [ -f "$work/out-$name/$f" ] && { echo "--- $f"; tail -n 15 "$work/out-$name/$f"; }; done
  fi
}

# value FILE KEY: the stored text of a key in the [Varnel] section.
value() {
  awk -F= -v key="$2" '/^\[/{ s = ($0 == "[Varnel]") } s && $1 == key { v = $2 } END { print v }' "$1"
}

expect_values() {
  local file=$1 bit=$2 life=$3 what=$4
  [ -f "$file" ] || { fail "$what: no settings file written"; return; }
  [ "$(value "$file" bit)" = "$bit" ] || fail "$what: bit is '$(value "$file" bit)', expected '$bit'"
  [ "$(value "$file" Life)" = "$life" ] || fail "$what: Life is '$(value "$file" Life)', expected '$life'"
}

# Leaving from the title: Up wraps onto "Exit", Z confirms it.
exit_from_title='down UP
wait until menuCursor == 3 100
up UP
wait flips 2
down Z
wait exit 1000'

open_options='wait screen title
down DOWN
wait until menuCursor == 1 100
up DOWN
wait flips 2
down Z
wait ms 60
up Z
wait screen options 100
wait flips 2'

leave_options='down DOWN
wait until optionRow == 2 400
up DOWN
wait flips 2
down Z
wait ms 60
up Z
wait screen title 200
wait flips 2'

# 1. A first run without options: the values read at start-up are written back.
cat >"$work/first.scn" <<SCN
wait screen title
expect colorDepth == 8
expect lifeSetting == 4
$exit_from_title
SCN
run first "$work/first.ini" 0
expect_values "$work/first.ini" 8 4 "first run"

# 2. Depth 16 and Life 6 chosen on the options screen, then "Exit".
cat >"$work/choose.scn" <<SCN
$open_options
down RIGHT
wait until colorDepth == 16 100
up RIGHT
wait flips 2
down DOWN
wait until optionRow == 1 100
up DOWN
wait flips 2
down RIGHT
wait until lifeSetting == 5 100
up RIGHT
wait flips 2
down RIGHT
wait until lifeSetting == 6 100
up RIGHT
wait flips 2
$leave_options
$exit_from_title
SCN
run choose "$work/shared.ini" 0
expect_values "$work/shared.ini" 16 6 "options then Exit"

# 3. The next start reads them; a toggle from 16 gives 8, and closing the window
#    on the options screen stores that too.
cat >"$work/reread.scn" <<SCN
wait screen logo
expect colorDepth == 16
expect lifeSetting == 6
$open_options
down LEFT
wait until colorDepth == 8 100
up LEFT
wait flips 2
close
wait exit 1000
SCN
run reread "$work/shared.ini" 0
expect_values "$work/shared.ini" 8 6 "closed on the options screen"

# 4. Stored values the options screen never makes: 32 is used as read and toggles to 8;
#    other keys and sections of the file survive the write.
printf '[Other]\nkeep=1\n[Varnel]\nbit=32\nLife=12\nextra=yes\n' >"$work/odd.ini"
cat >"$work/odd.scn" <<SCN
wait screen logo
expect colorDepth == 32
expect lifeSetting == 12
$open_options
down RIGHT
wait until colorDepth == 8 100
up RIGHT
wait flips 2
$leave_options
close
wait exit 1000
SCN
run odd "$work/odd.ini" 0
expect_values "$work/odd.ini" 8 12 "stored 32 toggled"
grep -q '^keep=1' "$work/odd.ini" || fail "another section's key was lost"
grep -q '^extra=yes' "$work/odd.ini" || fail "another key of the section was lost"

# 5. Closing the window on any screen, the stage included, takes the same way out.
stages="$2/stage-scripts/screens_ram"
to_stage='wait screen title
wait flips 2
down Z
wait screen stage
up Z
wait flips 5'
declare -A reach=(
  [logo]='wait screen logo'
  [title]='wait screen title
wait flips 3'
  [stage]="$to_stage"
  [pause]="$to_stage
down V
wait screen pause
up V
wait ms 20"
  [results]="$to_stage
down V
wait screen pause
up V
wait ms 20
down ESC
wait screen results
up ESC"
)
# The stored texts read as 16 and 6 (a half rounds to even) and are written back as plain decimals.
for where in logo title stage pause results; do
  printf '[Varnel]\nbit=16.2\nLife=6.5\n' >"$work/close.ini"
  printf '%s\nclose\nwait exit 1000\n' "${reach[$where]}" >"$work/close-$where.scn"
  run "close-$where" "$work/close.ini" 0 --stage-scripts "$stages"
  expect_values "$work/close.ini" 16 6 "closed on the $where screen"
  grep -q "enter $where" "$work/out-close-$where/trace.log" || fail "close-$where: the $where screen was never reached"
done

# 6. A depth the display refuses ends the start-up with the error report (status 2);
#    nothing is written, so the file stays byte for byte as it was.
for bad in 12 0 abc; do
  printf '[Varnel]\nbit=%s\nLife=7\n' "$bad" >"$work/bad.ini"
  cp "$work/bad.ini" "$work/bad.before"
  printf 'wait screen logo 1000\n' >"$work/bad.scn"
  run bad "$work/bad.ini" 2
  cmp -s "$work/bad.ini" "$work/bad.before" || fail "bit=$bad: the settings file was changed"
  [ -s "$work/out-bad/messages.log" ] || fail "bit=$bad: no error report in messages.log"
  rm -rf "$work/out-bad"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "settings across runs: all cases held"
