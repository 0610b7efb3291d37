#!/usr/bin/env bash
# The shipped stage keeps the difficulty it was laid out for, as varnel-bots
# measures it: fire held with random movement loses its first life after 45 s at
# the median of 25 seeds (a few seeds alone say little); a ship that kills what
# it meets never waits more than 8 s for an enemy, nor more than 5 s for the
# boss; a ship at full power parked under the boss's square brings it down in 45
# to 75 s, and one at level 1 that never leaves its place there, taking only the
# items that fall onto it, within three minutes.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
bots=$1/varnel-bots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bots" --bots random --seeds 25 > "$work/random.txt" || exit 1
"$bots" --bots park > "$work/stage.txt" || exit 1
"$bots" --boss full --bots park > "$work/boss.txt" || exit 1
"$bots" --boss level1 --bots park > "$work/level1.txt" || exit 1
python3 - "$work" <<'PY'
import re, sys
work = sys.argv[1]
failed = []

def row(name, text):
    """The bot's row of the table."""
    return next(l for l in text.splitlines() if l.startswith(name + " "))

random = open(f"{work}/random.txt").read()
median = float(re.search(r"median (\d+\.\d) s", random).group(1))
if median < 45:
    failed.append(f"random movement loses its first life at the median {median} s, before 45 s")

stage = open(f"{work}/stage.txt").read()
line = row("park", stage)
gap = float(re.search(r"(\d+\.\d) s@", line).group(1))
quiet = re.search(r"s@\d+\s+(\S+) s", line)
if "clear" not in line:
    failed.append(f"the parked ship does not clear the stage: {line}")
if gap > 8:
    failed.append(f"{gap} s without an enemy on screen: {line}")
if not quiet or float(quiet.group(1)) > 5:
    failed.append(f"more than 5 s of quiet before the boss: {line}")

for name, low, high in (("boss", 45, 75), ("level1", 0, 180)):
    line = row("park", open(f"{work}/{name}.txt").read())
    took = re.search(r"clear \S+ s\s+\S+ s\s+(\d+\.\d) s", line)
    if not took or not low <= float(took.group(1)) <= high:
        failed.append(f"{name}: the boss does not fall in {low} to {high} s: {line}")

for f in failed:
    print("stage_difficulty:", f)
sys.exit(1 if failed else 0)
PY
