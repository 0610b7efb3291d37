#!/usr/bin/env bash
# Every program in the program folder answers --help with its usage on standard output
# and status 0, and refuses an unknown option or a bad value with the usage on standard
# error and status 2, before it does anything else. The game's options are the same in its
# --help, its manual page and the README.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
prog=$(cd "$1" && pwd)
src=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "command_lines: $*"; failed=1; }

# The programs are what the folder holds: every executable file that is no library.
mapfile -t names < <(find "$prog" -maxdepth 1 -type f -perm -u+x ! -name '*.so' ! -name '*.so.*' -printf '%f\n' | sort)
[ "${#names[@]}" -ge 10 ] || fail "only ${#names[@]} programs in $prog: ${names[*]}"

# Beside an unknown option, a bad value that the program must refuse.
declare -A bad_value=(
  [Varnel]="--window extra"
  [varnel-sim]="--scenario x --out $work/o --wall-limit 0"
  [varnel-script]="encode a b --seed nine"
  [varnel-autopilot]="$work/plan --lives ten"
  [varnel-bots]="--seeds nine"
  [varnel-pacing-probe]="0"
  [varnel-startup-probe]="$work 0"
  [braskclient]="--virtual-pad 1"
  [brask-regsvr]="one.so two.so"
  [varnel-board]="serve --verifiers many"
)
for name in "${names[@]}"; do
  # Run in an empty folder of its own: nothing may be created by a refused or --help run.
  run=$work/run-$name
  mkdir -p "$run"
  (cd "$run" && env -u DISPLAY timeout 20 "$prog/$name" --help > "$work/out" 2> "$work/err"); rc=$?
  [ "$rc" = 0 ] || fail "$name --help: status $rc"
  grep -q "^usage: $name " "$work/out" || fail "$name --help printed no usage: $(head -c 300 "$work/out")"
  [ -s "$work/err" ] && fail "$name --help wrote to standard error: $(head -c 300 "$work/err")"
  refused=("--no-such-option")
  [ -n "${bad_value[$name]:-}" ] && refused+=("${bad_value[$name]}")
  for args in "${refused[@]}"; do
    # shellcheck disable=SC2086
    (cd "$run" && env -u DISPLAY timeout 20 "$prog/$name" $args > "$work/out" 2> "$work/err"); rc=$?
    [ "$rc" = 2 ] || fail "$name $args: status $rc, not 2"
    grep -q "usage: $name " "$work/err" || fail "$name $args: no usage on standard error: $(head -c 300 "$work/err")"
    [ -s "$work/out" ] && fail "$name $args: wrote to standard output: $(head -c 300 "$work/out")"
  done
  [ -z "$(ls -A "$run")" ] || fail "$name left files behind: $(ls -A "$run")"
done
for name in "${!bad_value[@]}"; do
  [ -x "$prog/$name" ] || fail "$name is not in $prog"
done

# A refused value's reason names its option; an empty --replay names no replay (not a game
# to record); --help names the command as it was started (installed, the game is varnel).
(cd "$work" && env -u DISPLAY "$prog/varnel-bots" --minutes 0 > /dev/null 2> "$work/err")
[ "$(head -n 1 "$work/err")" = "varnel-bots: --minutes needs a number from 1 to 60" ] \
  || fail "varnel-bots --minutes 0 does not name the option: $(head -n 1 "$work/err")"
(cd "$work" && HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config env -u DISPLAY \
  "$prog/Varnel" --replay "" > /dev/null 2> "$work/err"); rc=$?
[ "$rc" = 2 ] && [ "$(head -n 1 "$work/err")" = "Varnel: --replay needs a file or a rank, not an empty word" ] \
  && grep -q "^usage: Varnel " "$work/err" || fail "Varnel --replay '': status $rc, $(head -n 2 "$work/err")"
[ ! -e "$work/data" ] && [ ! -e "$work/config" ] || fail "Varnel --replay '' wrote into the player's folders"
ln -s "$prog/Varnel" "$work/varnel"
[ "$("$work/varnel" --help | head -n 1)" = "usage: varnel [options]" ] \
  || fail "varnel --help does not name varnel: $("$work/varnel" --help | head -n 1)"

version=$(sed -n 's/^project(Varnel VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
out=$("$prog/Varnel" --version); rc=$?
[ "$rc" = 0 ] && [ "$out" = "Varnel $version" ] || fail "Varnel --version: status $rc, printed '$out', not 'Varnel $version'"

# The game's options, three ways: --help, the manual page's OPTIONS, the README's table.
"$prog/Varnel" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p' | sort > "$work/help"
MANWIDTH=100 LC_ALL=C.UTF-8 man -l "$src/data/debian/varnel.6" 2> "$work/man.err" | col -b |
  sed -n '/^OPTIONS/,/^[A-Z]/s/^       \(--[a-z-]*\).*/\1/p' | sort > "$work/man"
[ -s "$work/man.err" ] && fail "the manual page does not render cleanly: $(cat "$work/man.err")"
sed -n '/^## Command line/,/^## /s/^| `\(--[a-z-]*\)`.*/\1/p' "$src/README.md" | sort > "$work/readme"
[ -s "$work/help" ] || fail "Varnel --help lists no options"
diff -u "$work/help" "$work/man" > "$work/d" || fail "manual page and --help differ: $(cat "$work/d")"
diff -u "$work/help" "$work/readme" > "$work/d" || fail "README and --help differ: $(cat "$work/d")"

[ "$failed" = 0 ] && echo "command_lines: passed"
exit "$failed"
