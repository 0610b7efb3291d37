#!/usr/bin/env bash
# Bad settings and places the game may not write: a settings file of garbage, a
# settings folder that cannot be written (a regular file in its place, and a folder
# of another owner as an unprivileged user), a file-size limit hit while the
# settings are written (as a full disk), and a read-only program folder. The game
# always exits normally; a settings file that existed is left intact; nothing is
# ever written into the program folder.
# Usage: faults_settings.sh PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
work=$(mktemp -d)
own_folders "$work"  # the game's settings and replays stay in $work
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"   # an unprivileged user must reach the cases' folders
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A program folder of our own (real copies, owned by root, 755): the game, its data, its waves.
program=$work/program
mkdir -p "$program"
cp -r "$prog/data" "$prog/varnel-sim" "$prog"/*.wav "$program/"
chmod -R a+rX,go-w "$program"
sim=$program/varnel-sim

exit_from_title='wait screen title
wait flips 2
down UP
wait until menuCursor == 3 100
up UP
wait flips 2
down Z
wait exit 1000'
printf '%s\n' "$exit_from_title" > "$work/exit.scn"
cat > "$work/stage.scn" <<SCN
wait screen title
wait flips 2
down Z
wait screen stage
up Z
wait flips 30
down Z
wait ms 3000
up Z
close
wait exit 10000
SCN

# run NAME SCENARIO SETTINGS [PREFIX...]: plays a scenario; status in $work/NAME.status.
run() {
  local name=$1 scn=$2 settings=$3
  shift 3
  local out=$work/out-$name
  mkdir -p "$out"
  chmod 777 "$out"
  "$@" "$sim" --scenario "$scn" --out "$out" --settings "$settings" --program-folder "$program" \
    > "$out/stdout" 2>&1
  echo $? > "$work/$name.status"
}
status_of() { cat "$work/$1.status"; }
value() { awk -F= -v key="$2" '/^\[/{ s = ($0 == "[Varnel]") } s && $1 == key { v = $2 } END { print v }' "$1"; }
listing() { (cd "$program" && find . -printf '%p %s %T@ %m\n' | sort); }

# 1. Garbage: lines that do not parse are ignored (and kept), the keys keep their defaults.
{
  printf 'garbage line without an equals sign\n[Varnel\n=5\n'
  perl -e 'srand(7); print map { chr(int(rand(256))) } 1 .. 3000' | tr -d '\n=[]'
  printf '\n[Other]\nkeep=1\n'
} > "$work/garbage.ini"
run garbage "$work/exit.scn" "$work/garbage.ini"
[ "$(status_of garbage)" = 0 ] || fail "garbage: exit status $(status_of garbage)"
[ "$(value "$work/garbage.ini" bit)" = 8 ] || fail "garbage: bit is '$(value "$work/garbage.ini" bit)', not the default 8"
[ "$(value "$work/garbage.ini" Life)" = 4 ] || fail "garbage: Life is '$(value "$work/garbage.ini" Life)', not the default 4"
grep -q '^garbage line without an equals sign$' "$work/garbage.ini" || fail "garbage: an unparseable line was lost"
grep -q '^keep=1$' "$work/garbage.ini" || fail "garbage: another section's key was lost"

# 2. Keys without a number read 0: Life 0 is a game of no spare lives, played normally.
printf '[Varnel]\nbit=16\nLife=none\n' > "$work/nonumber.ini"
printf 'wait screen logo\nexpect lifeSetting == 0\nexpect colorDepth == 16\n%s\n' "$exit_from_title" > "$work/nonumber.scn"
run nonumber "$work/nonumber.scn" "$work/nonumber.ini"
[ "$(status_of nonumber)" = 0 ] || fail "no number: exit status $(status_of nonumber): $(cat "$work/out-nonumber/messages.log")"
[ "$(value "$work/nonumber.ini" Life)" = 0 ] || fail "no number: Life written as '$(value "$work/nonumber.ini" Life)'"

# 3. A regular file where the settings folder should be: a clear message, a normal exit.
touch "$work/blocker"
run blocked "$work/exit.scn" "$work/blocker/settings.ini"
[ "$(status_of blocked)" = 0 ] || fail "blocked folder: exit status $(status_of blocked)"
grep -q 'could not write the settings file' "$work/out-blocked/stdout" || fail "blocked folder: no message said the settings were not written"
[ -f "$work/blocker" ] && [ ! -s "$work/blocker" ] || fail "blocked folder: the file in its place was changed"

# 4. As an unprivileged user, a settings folder of another owner holding a settings file.
if [ "$(id -u)" = 0 ] && id nobody > /dev/null 2>&1; then
  mkdir -p "$work/rootonly"
  printf '[Varnel]\nbit=16\nLife=7\n' > "$work/rootonly/settings.ini"
  chmod 755 "$work/rootonly"; chmod 644 "$work/rootonly/settings.ini"
  cp "$work/rootonly/settings.ini" "$work/rootonly.before"
  run readonly "$work/exit.scn" "$work/rootonly/settings.ini" setpriv --reuid=nobody --regid=nogroup --clear-groups
  [ "$(status_of readonly)" = 0 ] || fail "unwritable folder: exit status $(status_of readonly): $(cat "$work/out-readonly/stdout")"
  grep -q 'could not write the settings file' "$work/out-readonly/stdout" || fail "unwritable folder: no message"
  cmp -s "$work/rootonly/settings.ini" "$work/rootonly.before" || fail "unwritable folder: the settings file changed"
  [ "$(ls "$work/rootonly")" = settings.ini ] || fail "unwritable folder: left behind: $(ls "$work/rootonly")"
else
  echo "skipped: the unwritable-folder case needs root and the user nobody"
fi

# 5. A file-size limit below the new file's size, as a disk that fills during the write.
mkdir -p "$work/full"
{ printf '[Notes]\n'; for i in $(seq 4000); do printf 'note%d=a line of a long settings file\n' "$i"; done; printf '[Varnel]\nbit=16\nLife=3\n'; } > "$work/full/settings.ini"
cp "$work/full/settings.ini" "$work/full.before"
run full "$work/exit.scn" "$work/full/settings.ini" bash -c 'ulimit -f 64; exec "$@"' limit
[ "$(status_of full)" = 0 ] || fail "file-size limit: exit status $(status_of full): $(tail -n 3 "$work/out-full/stdout")"
grep -q 'could not write the settings file' "$work/out-full/stdout" || fail "file-size limit: no message"
cmp -s "$work/full/settings.ini" "$work/full.before" || fail "file-size limit: the settings file changed"
[ "$(ls "$work/full")" = settings.ini ] || fail "file-size limit: left behind: $(ls "$work/full")"

# 6. The program folder is never written: a stage played as root (who could) and as an
#    unprivileged user (who cannot) leave its listing as it was.
listing > "$work/listing.before"
run stage_root "$work/stage.scn" "$work/stage-root.ini"
[ "$(status_of stage_root)" = 0 ] || fail "stage as root: exit status $(status_of stage_root)"
listing > "$work/listing.after"
diff "$work/listing.before" "$work/listing.after" > /dev/null || fail "stage as root wrote into the program folder: $(diff "$work/listing.before" "$work/listing.after" | head -n 5)"
if [ "$(id -u)" = 0 ] && id nobody > /dev/null 2>&1; then
  mkdir -p "$work/nobody-config"; chown nobody "$work/nobody-config"
  run stage_nobody "$work/stage.scn" "$work/nobody-config/settings.ini" setpriv --reuid=nobody --regid=nogroup --clear-groups
  [ "$(status_of stage_nobody)" = 0 ] || fail "stage in a read-only program folder: exit status $(status_of stage_nobody): $(tail -n 3 "$work/out-stage_nobody/stdout")"
  grep -q 'enter stage' "$work/out-stage_nobody/trace.log" || fail "stage in a read-only program folder: no stage was played"
  [ "$(value "$work/nobody-config/settings.ini" bit)" = 8 ] || fail "stage in a read-only program folder: no settings written"
  listing > "$work/listing.after"
  diff "$work/listing.before" "$work/listing.after" > /dev/null || fail "the read-only program folder changed"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "faults_settings: every case exited normally, kept the settings file and left the program folder alone"
