#!/usr/bin/env bash
# Damaged program folders: every data file missing in turn, and the two enciphered
# stage scripts truncated or replaced by noise. In each case the game starts, plays
# a stage with the fire held, and exits normally (status 0, settings written).
# Usage: faults_data.sh PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
sim=$prog/varnel-sim
if [ -n "${FAULTS_ONE:-}" ]; then
  work=$FAULTS_WORK   # one case of a run: the run's folder, which the run removes
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
own_folders "$work"  # the game's settings and replays stay in $work

[ -n "${FAULTS_ONE:-}" ] || cat > "$work/play.scn" <<'SCN'
wait screen title
wait flips 2
down Z
wait screen stage
up Z
wait flips 30
down Z RIGHT
wait ms 4000
up RIGHT
down LEFT X
wait ms 4000
up Z LEFT X
close
wait exit 10000
SCN

# folder NAME: a program folder of links to the real files, for one case to damage.
folder() {
  local dir=$work/$1
  mkdir -p "$dir"
  cp -rs "$prog/data" "$dir/"
  for w in "$prog"/*.wav; do ln -s "$w" "$dir/"; done
  echo "$dir"
}

# play NAME DIR: runs the stage scenario there; prints a line for each rule it broke.
play() {
  local name=$1 dir=$2 out=$work/out-$1
  "$sim" --scenario "$work/play.scn" --out "$out" --program-folder "$dir" > "$out.stdout" 2>&1
  local status=$?
  [ "$status" = 0 ] || echo "FAIL $name: exit status $status ($(tail -n 3 "$out/messages.log" 2>/dev/null | tr '\n' ' '))"
  grep -q "enter stage" "$out/trace.log" 2>/dev/null || { echo "FAIL $name: the stage was never played"; cat "$out/trace.log"; }
  grep -q 'end 0$' "$out/trace.log" 2>/dev/null || echo "FAIL $name: no normal end"
  grep -q '^bit=8$' "$out/settings.ini" 2>/dev/null || echo "FAIL $name: the shutdown wrote no settings"
}

# One case in a process of its own, so that the cases run side by side.
if [ -n "${FAULTS_ONE:-}" ]; then
  rel=$FAULTS_ONE
  dir=$(folder "case-$(echo "$rel" | tr '/' '_')")
  rm "$dir/$rel"
  play "missing-$(echo "$rel" | tr '/' '_')" "$dir"
  # A missing stage script is said in the file class's box, naming the file (the
  # boss script is not reached in this short play).
  case $rel in
    data/1.std)
      grep -q "$rel" "$work/out-missing-$(echo "$rel" | tr '/' '_')/messages.log" ||
        echo "FAIL missing $rel: no message box names the file" ;;
  esac
  exit 0
fi

results=$work/results.txt
cases=$(cd "$prog" && { find data -type f -o -type l; ls ./*.wav | sed 's|^\./||'; } | sort)
count=$(echo "$cases" | wc -l)
[ "$count" -ge 80 ] || { echo "FAIL: only $count data files found in $prog"; exit 1; }
echo "$cases" | FAULTS_WORK=$work xargs -d '\n' -P "$(nproc)" -I{} env FAULTS_ONE={} bash "$0" "$@" > "$results"

# The enciphered scripts damaged: truncated at several lengths, or noise of a fixed seed.
noise() { perl -e 'srand($ARGV[0]); print map { chr(int(rand(256))) } 1 .. $ARGV[1]' "$1" "$2"; }
for script in 1.std 1.bsd; do
  size=$(stat -L -c %s "$prog/data/$script")
  for cut in 0 1 2 17 $((size / 2)) $((size - 1)); do
    dir=$(folder "cut-$script-$cut")
    rm "$dir/data/$script"
    head -c "$cut" "$prog/data/$script" > "$dir/data/$script"
    play "$script-cut-$cut" "$dir" >> "$results"
  done
  for seed in 1 2 3; do
    dir=$(folder "noise-$script-$seed")
    rm "$dir/data/$script"
    noise "$seed" 4096 > "$dir/data/$script"
    play "$script-noise-$seed" "$dir" >> "$results"
  done
  # Each cipher layer's key digit out of its range (the file's first byte's low nibble).
  dir=$(folder "badkey-$script")
  rm "$dir/data/$script"
  { printf '\xff'; tail -c +2 "$prog/data/$script"; } > "$dir/data/$script"
  play "$script-bad-key" "$dir" >> "$results"
done

if [ -s "$results" ]; then
  cat "$results"
  echo "$(wc -l < "$results") rule(s) broken"
  exit 1
fi
echo "faults_data: $count files missing in turn, 20 damaged scripts: each played a stage and exited normally"
