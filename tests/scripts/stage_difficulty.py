#!/usr/bin/env python3
"""The difficulty figures of a stage, as varnel-bots prints them, against the
bands measured on the shipped stage; stage_difficulty.sh runs the bots.

    stage_difficulty.py check DIR             # the findings for the runs in DIR
    stage_difficulty.py rejects KIND DIR      # DIR must fail as a KIND stage does
    stage_difficulty.py figures DIR           # the measured figures, as expectations.txt holds them

DIR holds the bots' output: random.txt (always), and for a full check skilled.txt,
stage.txt, boss.txt and level1.txt. A finding is printed as "KIND FAMILY: text",
KIND "above" or "below" for a band, "fails" for a fixed bound.
"""
import os
import re
import statistics
import sys

# The stage's parts in stage time, as tools/stagegen/stagegen.py lays them out;
# the boss part begins with the run's own boss fight and lasts to the run's end.
PHASES = (("opening", 0), ("waves", 60), ("mid-stage fight", 98), ("last waves", 132))

# The bands' centres were measured on the shipped stage (`figures`) by
# tests/replays/record.sh and live in tests/replays/expectations.txt (difficulty.*).
# The margins:
# - hits: the mean over the 25 random runs (lives 9, continues 99, 4 minutes) of the
#   hits each phase brings, within 25 %, and never nearer than 0.3 hit; two sets
#   of 25 seeds differ by up to 11 % in a phase;
# - fire: the mean enemy shots on screen in each 10 s of stage time over the same
#   runs, within 25 % and half a shot; two sets of 25 seeds differ by up to 8 %;
# - skilled: the skilled bot (lives 4, no continue) loses at most one life in any
#   phase (it loses none), brings the boss down within 15 % of its time and clears
#   the stage within 5 % of its time.
EXPECTATIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays", "expectations.txt")


def key(phase):
    return phase.replace(" ", "_")


def expected():
    """The shipped stage's measured figures: HITS by phase, FIRE by window of 10 s, the skilled bot's."""
    figures = {}
    for line in open(EXPECTATIONS):
        if line.startswith("difficulty."):
            name, value = line.split()
            figures[name[len("difficulty."):]] = float(value)
    hits = {name: figures["hits." + key(name)] for name, _ in PHASES + (("boss", None),)}
    fire = [figures[f"fire.{10 * w}s"] for w in range(len([k for k in figures if k.startswith("fire.")]))]
    return hits, fire, figures["skilled.boss"], figures["skilled.clear"]


HITS_MARGIN, HITS_FLOOR = 0.25, 0.3
FIRE_MARGIN, FIRE_FLOOR = 0.25, 0.5
SKILLED_LIVES = 1
BOSS_MARGIN, CLEAR_MARGIN = 0.15, 0.05


def runs(text):
    """Per bot of the table: name, the boss fight's start (or None), the end, and its hits."""
    table, hits_part = text.split("\nhits on the ship")
    hits_part, shots_part = hits_part.split("\nenemy shots on screen")
    rows = {}
    for line in table.splitlines()[2:]:
        m = re.match(r"(random \d+|\w+)\s+(.*)", line)
        if not m or line.startswith("random:"):
            continue
        rest = m.group(2)
        fight = re.search(r"(?:clear|over|stopped) [\d.]+ s(?: \(\d+ cont\.\))?\s+(\d+\.\d) s", rest)
        rows[m.group(1)] = {"line": line, "fight": float(fight.group(1)) if fight else None}
    for line in hits_part.splitlines()[1:]:
        m = re.match(r"(random \d+|\w+)\s+(.*)", line)
        if m and m.group(1) in rows:
            rows[m.group(1)]["hits"] = [(float(t), k) for t, k in re.findall(r"(\d+\.\d) ([LS])", m.group(2))]
    names = list(rows)
    for line in shots_part.splitlines()[2:]:
        cells = line.split()
        if not cells:
            continue
        for name, cell in zip(names, cells[1:]):
            rows[name].setdefault("shots", []).append(float(cell.split("/")[0]))
    return rows


def cleared(line):
    """The stage time of the clear and how long the boss took, from a bot's row; None without a clear."""
    m = re.search(r"clear (\d+\.\d) s\s+\S+ s\s+(\d+\.\d) s", line)
    return (float(m.group(1)), float(m.group(2))) if m else None


def park_row(path):
    return next(l for l in open(path).read().splitlines() if l.startswith("park "))


def phase_of(t, fight):
    if fight is not None and t >= fight:
        return "boss"
    return [name for name, start in PHASES if t >= start][-1]


def per_phase(run, kinds):
    counts = {name: 0 for name, _ in PHASES}
    counts["boss"] = 0
    for t, k in run["hits"]:
        if k in kinds:
            counts[phase_of(t, run["fight"])] += 1
    return counts


def measure(dir):
    """The figures that the bands hold, from random.txt (and skilled.txt when there)."""
    rows = runs(open(f"{dir}/random.txt").read())
    random = [r for name, r in rows.items() if name.startswith("random")]
    f = {"hits": {}, "fire": []}
    for phase in per_phase(random[0], "LS"):
        f["hits"][phase] = statistics.mean(per_phase(r, "LS")[phase] for r in random)
    windows = min(len(r["shots"]) for r in random)
    f["fire"] = [statistics.mean(r["shots"][w] for r in random) for w in range(windows)]
    f["firstLoss"] = float(re.search(r"median (\d+\.\d) s", open(f"{dir}/random.txt").read()).group(1))
    return f


def band(name, value, measured, margin, floor, out):
    low = max(0, min(measured * (1 - margin), measured - floor))
    high = max(measured * (1 + margin), measured + floor)
    if value < low:
        out.append(f"below {name}: {value:.2f}, band {low:.2f} to {high:.2f} (shipped {measured:.2f})")
    elif value > high:
        out.append(f"above {name}: {value:.2f}, band {low:.2f} to {high:.2f} (shipped {measured:.2f})")


def findings(dir, full):
    hits, fire, skilled_boss, skilled_clear = expected()
    out = []
    f = measure(dir)
    if f["firstLoss"] < 45:
        out.append(f"fails random: the first life is lost at the median {f['firstLoss']} s, before 45 s")
    for phase, value in f["hits"].items():
        band(f"hits in the {phase} (a random run's mean)", value, hits[phase], HITS_MARGIN, HITS_FLOOR, out)
    if len(f["fire"]) < len(fire):
        out.append(f"fails fire: only {len(f['fire'])} windows of 10 s measured")
    for w, (value, measured) in enumerate(zip(f["fire"], fire)):
        band(f"fire at {10 * w}-{10 * w + 10} s (enemy shots on screen)", value, measured, FIRE_MARGIN, FIRE_FLOOR, out)
    if not full:
        return out

    skilled = runs(open(f"{dir}/skilled.txt").read())["skilled"]
    took = cleared(skilled["line"])
    if not took:
        out.append(f"fails skilled: the skilled bot does not clear the stage: {skilled['line']}")
    else:
        band("skilled: time to clear", took[0], skilled_clear, CLEAR_MARGIN, 0, out)
        band("skilled: the boss fight", took[1], skilled_boss, BOSS_MARGIN, 0, out)
    for phase, lives in per_phase(skilled, "L").items():
        if lives > SKILLED_LIVES:
            out.append(f"above skilled: {lives} lives lost in the {phase}, more than {SKILLED_LIVES}")

    line = park_row(f"{dir}/stage.txt")
    gap = float(re.search(r"(\d+\.\d) s@", line).group(1))
    quiet = re.search(r"s@\d+\s+(\S+) s", line)
    if "clear" not in line:
        out.append(f"fails park: the parked ship does not clear the stage: {line}")
    if gap > 8:
        out.append(f"fails park: {gap} s without an enemy on screen: {line}")
    if not quiet or float(quiet.group(1)) > 5:
        out.append(f"fails park: more than 5 s of quiet before the boss: {line}")
    for name, low, high in (("boss", 45, 75), ("level1", 0, 180)):
        line = park_row(f"{dir}/{name}.txt")
        took = cleared(line)
        if not took or not low <= took[1] <= high:
            out.append(f"fails park: {name}: the boss does not fall in {low} to {high} s: {line}")
    return out


def main():
    what, args = sys.argv[1], sys.argv[2:]
    if what == "figures":
        f = measure(args[0])
        for phase, value in f["hits"].items():
            print(f"difficulty.hits.{key(phase)} {round(value, 2)}")
        for w, value in enumerate(f["fire"]):
            print(f"difficulty.fire.{10 * w}s {round(value, 2)}")
        print(f"random: the first life lost at the median {f['firstLoss']} s", file=sys.stderr)
        try:
            skilled = runs(open(f"{args[0]}/skilled.txt").read())["skilled"]
        except OSError:
            return 0
        took = cleared(skilled["line"])
        if not took:
            print(f"stage_difficulty: the skilled bot does not clear the stage: {skilled['line']}", file=sys.stderr)
            return 1
        print(f"difficulty.skilled.clear {took[0]}")
        print(f"difficulty.skilled.boss {took[1]}")
        print("skilled: lives lost by phase", per_phase(skilled, "L"), file=sys.stderr)
        return 0
    if what == "check":
        out = findings(args[0], full=True)
        for line in out:
            print("stage_difficulty:", line)
        return 1 if out else 0
    # rejects KIND DIR: a harder stage must bring more fire and more hits than the
    # bands allow, an easier one less of both.
    kind, dir = args
    side = "above" if kind == "harder" else "below"
    out = findings(dir, full=False)
    missing = False
    for family in ("fire", "hits"):
        left = [l for l in out if l.startswith(f"{side} {family}")]
        if left:
            print(f"stage_difficulty: the {kind} stage is rejected, as it must be: {len(left)} {family} bands, e.g. {left[0]}")
        else:
            print(f"stage_difficulty: the {kind} stage is not rejected: no {family} band is left {side}")
            missing = True
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
