#!/usr/bin/env bash
# The mix of a boss fight, recorded by varnel-sim --audio: a full-power ship (the
# full_power test stage hands it every power item) fires at the shipped boss from
# under its square, so the hit sound is restarted dozens of times a second over the
# boss music, the fire and the items. At most 0.1 % of the samples may clip, and the
# recording lasts exactly as long as the run's virtual time.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$1
build=$2
src=$3
tmp=$(mktemp -d)
own_folders "$tmp"  # the game's settings and replays stay in $tmp
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/stage"
cp "$build/stage-scripts/full_power/1.std" "$tmp/stage/1.std" || exit 1
cp "$prog/data/1.bsd" "$tmp/stage/1.bsd" || exit 1
printf '[Varnel]\nbit=8\nLife=9\n' >"$tmp/settings.ini"
cat >"$tmp/fight.scn" <<'SCN'
wait screen title
wait flips 2
down Z
wait screen stage
wait until bossPhase != 0 60000
expect attackLevel == 10
state boss.json
down DOWN
wait ms 1500
up DOWN
wait ms 30000
state end.json
SCN
"$prog/varnel-sim" --scenario "$tmp/fight.scn" --out "$tmp/out" --settings "$tmp/settings.ini" \
  --stage-scripts "$tmp/stage" --audio "$tmp/mix.wav" || { cat "$tmp/out/messages.log"; exit 1; }

ms_of() { grep -o '"ms": *[0-9]*' "$1" | head -n 1 | grep -o '[0-9]*$'; }
from=$(ms_of "$tmp/out/boss.json") end=$(ms_of "$tmp/out/end.json")
[ -n "$from" ] && [ -n "$end" ] || { echo "no virtual time in the states"; exit 1; }
hits=$(awk -v from="$from" '$1 == "Play" && $2 == "SndHit" { split($4, a, "="); if (a[2] >= from) n++ } END { print n + 0 }' \
  "$tmp/out/sounds.log")
echo "boss fight from ${from} ms to ${end} ms: ${hits} hit sounds"
# A fight that is all hits: at least 20 a second on average.
[ "$hits" -ge $(((end - from) / 50)) ] || { echo "too few hits for a measure of the mix"; exit 1; }

python3 - "$tmp/mix.wav" "$end" <<'PY' || exit 1
import sys, wave
with wave.open(sys.argv[1]) as w:
    ok = (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (1, 2, 11025)
    expected = int(sys.argv[2]) * 11025 // 1000
    print(f"{w.getnframes()} samples recorded, {expected} in the run's virtual time")
    sys.exit(0 if ok and abs(w.getnframes() - expected) <= 11025 // 1000 + 1 else 1)
PY
python3 "$src/tools/mixlevel/mix_level.py" "$tmp/mix.wav" --from "$(awk -v ms="$from" 'BEGIN { print ms / 1000 }')" \
  --max-clipped 0.1
