#!/usr/bin/env python3
"""Rewrites a plain stage (1.std.txt and 1.bsd.txt) into a harder or an easier one,
the counter-examples that the difficulty test must reject:

    harder  every stage shot after frame 2,000 and every boss volley becomes a
            ring of 71 shots, from the same place at the same frame
    easier  every shot after the first minute (frame 1,800) is gone, the boss's
            volleys and lasers with them

Only fire rows change; enemies, their paths, items and the boss's movement stay.

    python3 tools/stagegen/stage_variant.py {harder,easier} SRC_DIR OUT_DIR [--rules FILE]

SRC_DIR is a folder of plain scripts (data/ for the shipped stage); the rewritten
plain scripts go to OUT_DIR, ready for `varnel-script encode`.
"""
import argparse
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_RULES = os.path.join(HERE, "..", "..", "build", "stagegen", "rules.json")
HARDER_FROM = 2000  # the harder stage keeps the first 2,000 frames' fire as it is
EASIER_UNTIL = 60 * 30  # the easier stage keeps the first minute's fire (30 frames a second)

# A record's keyword starts the line, in any case; a tag's value is the number
# after the tag's first appearance on the line, as the game reads it.
KEYWORD = re.compile(r"#(\w+)")
FRAME = re.compile(r"C:(\d+)", re.IGNORECASE)
TYPE = re.compile(r"(TYPE:)\d+", re.IGNORECASE)


def fire_row(line):
    """The frame of a #TSHOT or #BXYAT row, None for any other line."""
    m = KEYWORD.match(line)
    if not m or m.group(1).upper() not in ("TSHOT", "BXYAT"):
        return None
    frame = FRAME.search(line)
    return int(frame.group(1)) if frame else None


def rewrite(text, boss, kind, ring):
    """The script `text` with its fire rows made harder or easier."""
    lines = text.splitlines(keepends=True)
    out = []
    for n, line in enumerate(lines):
        frame = None if boss and n == 0 else fire_row(line)  # a boss script's first line is its header
        if frame is None:
            out.append(line)
        elif kind == "harder":
            out.append(TYPE.sub(lambda m: m.group(1) + str(ring), line, count=1) if boss or frame > HARDER_FROM else line)
        elif not boss and frame <= EASIER_UNTIL:
            out.append(line)
    return "".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("kind", choices=("harder", "easier"))
    ap.add_argument("src")
    ap.add_argument("out")
    ap.add_argument("--rules", default=DEFAULT_RULES, help="the rules table the build writes")
    args = ap.parse_args()
    try:
        with open(args.rules) as f:
            ring = json.load(f)["ring71Pattern"]
    except (OSError, KeyError):
        raise SystemExit(f"stage_variant: no ring pattern in {args.rules}: build first or give --rules FILE")
    os.makedirs(args.out, exist_ok=True)
    for name, boss in (("1.std.txt", False), ("1.bsd.txt", True)):
        with open(os.path.join(args.src, name), newline="") as f:
            text = f.read()
        with open(os.path.join(args.out, name), "w", newline="") as f:
            f.write(rewrite(text, boss, args.kind, ring))


if __name__ == "__main__":
    main()
