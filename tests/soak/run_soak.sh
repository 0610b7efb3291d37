#!/usr/bin/env bash
# The soak, outside CI: plays the generated soak scenario (at least 30 minutes of
# virtual time) with a pad attached and 9 lives, and samples the process's resident
# memory from outside every 0.2 s of real time.
#   tests/soak/run_soak.sh PROGRAM_DIR [SEED]
# PROGRAM_DIR is a build's bin folder: build/bin for the memory figures (a plain
# build), build-asan/bin for the sanitizer run (any error or leak fails it).
# Prints the memory after the first stage, the largest and the last sample.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/own_folders.sh"
prog=$(cd "$1" && pwd)
seed=${2:-20261218}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
own_folders "$work"  # run by hand, outside ctest's test-home: the game's folders stay in $work

perl "$here/make_soak.pl" "$seed" > "$work/soak.scn"
printf '[Varnel]\nbit=8\nLife=9\n' > "$work/settings.ini"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../sanitizer-suppressions/lsan.supp}

start=$(date +%s.%N)
"$prog/varnel-sim" --scenario "$work/soak.scn" --out "$work/out" --pad --settings "$work/settings.ini" \
  --wall-limit 7200 > "$work/sim.log" 2>&1 &
pid=$!
: > "$work/rss"
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  [ -n "$rss" ] && echo "$(date +%s.%N) $rss" >> "$work/rss"
  sleep 0.2
done
wait "$pid"
status=$?
end=$(date +%s.%N)

echo "soak: seed $seed, exit status $status, $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }') s real"
grep -E '^ms=' "$work/out/trace.log" | tail -n 1 | sed 's/^/soak: last trace line: /'
for screen in options stage pause continue results; do
  printf 'soak: %s entered %d times\n' "$screen" "$(grep -c "enter $screen" "$work/out/trace.log")"
done
# The first stage ends within the first 3 % of the run's virtual time (its first round).
awk -v s="$start" -v e="$end" '
  { t = ($1 - s) / (e - s); if (t >= 0.03 && first == "") first = $2; if ($2 > max) max = $2; last = $2; n++ }
    { d = int(t * 10); if (d > 9) d = 9; dec[d] = $2 }
  END { printf "soak: resident memory after the first stage %d KiB, largest %d KiB, last %d KiB (%d samples)\n", first, max, last, n
        printf "soak: at the end of each tenth of the run (KiB):"; for (i = 0; i < 10; i++) printf " %d", dec[i]; printf "\n" }' "$work/rss"
[ "$status" = 0 ] || { tail -n 30 "$work/sim.log"; exit 1; }
