#!/usr/bin/env python3
"""Writes the shipped stage: data/1.std.txt (the stage script) and data/1.bsd.txt
(the boss script), as plain text that the build enciphers.

The stage is laid out here as waves of enemies. Every enemy's path is played
frame by frame with the game's own movement rules, so that an enemy slot is
reused only after its previous enemy has certainly left the screen (a kill only
frees it sooner), every "#TSHOT" row fires while its enemy is on screen in the
upper part of the playfield, and a laser's owner stands still while it fires.

The movement rules, sizes and pattern numbers it shares with the game come from
the table that the build writes from the game's own headers
(build/stagegen/rules.json; --rules FILE names another build's).

    python3 tools/stagegen/stagegen.py [--out DIR] [--stats] [--rules FILE]
"""
import argparse
import collections
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_RULES = os.path.join(HERE, "..", "..", "build", "stagegen", "rules.json")


def load_rules():
    """The rules table the build writes (stagegen-rules), before the other options are read."""
    ap = argparse.ArgumentParser(add_help=False)
    ap.add_argument("--rules", default=DEFAULT_RULES)
    path = ap.parse_known_args()[0].rules
    try:
        with open(path) as f:
            return json.load(f)
    except OSError:
        raise SystemExit(f"stagegen: no rules table at {path}: build first (cmake --build build) or give --rules FILE")


RULES = load_rules()
FPS = 30
# EnemySize by type: types 2k and 2k + 1 share a picture; odd types are fast.
SIZES = {t: tuple(size) for t, size in enumerate(RULES["enemySizes"])}
BOSS_SLOT = RULES["bossSlot"]
ENEMY_SLOTS = RULES["bossSlot"]  # slots 0..200 hold enemies
FIELD_W, FIELD_H = RULES["playfieldWidth"], RULES["playfieldHeight"]
TURN_LINE = RULES["turnLine"]
LASER_PATTERN = RULES["laserPattern"]
LASER_LIFE = RULES["laserLife"]  # warning frames, then the beam until its timer passes its end
REUSE_MARGIN = 4               # frames between an enemy leaving and its slot's next enemy
FIRE_LOWEST_Y = 250            # no enemy fires from below this: shots need room to be dodged

# Items: 1 power, 2 attack, 3 speed up, 4 speed down, 5 shield.
POWER, ATTACK, SPEED, SLOW, SHIELD = 1, 2, 3, 4, 5


def path(x, etype, move, stop, sty, sttime):
    """Positions at the start of each frame from the entry frame on (before that
    frame's movement), and the number of frames after which the enemy has left."""
    w, h = SIZES[etype]
    speed = RULES["fastSpeed"] if etype % 2 else RULES["slowSpeed"]
    y = -h
    vx = 0
    halting = stop
    ht = sttime
    positions = []
    k = 0
    while True:
        positions.append((x, y, halting and y >= sty))
        if not halting or y < sty:
            y += speed
            x += vx
        else:
            ht -= 1
            if ht == 0:
                halting = False
        if move == 1 and y > TURN_LINE:
            vx = -speed
        if move == 2 and y > TURN_LINE:
            vx = speed
        if y > FIELD_H or y + h < -RULES["leaveAbove"] or x > FIELD_W or x + w < 0:
            return positions, k
        k += 1
        if k > 20000:
            raise SystemExit("an enemy never leaves")


class Script:
    def __init__(self):
        self.rows = []            # (frame, order, text)
        self.order = 0
        self.free_at = [0] * ENEMY_SLOTS
        self.stats = collections.Counter()
        self.shots = collections.Counter()   # shots fired per frame, for the density check
        self.items = collections.Counter()
        self.last_frame = 0

    def add(self, frame, text):
        self.rows.append((frame, self.order, text))
        self.order += 1
        self.last_frame = max(self.last_frame, frame)

    def slot_for(self, frame):
        for s in range(ENEMY_SLOTS):
            if self.free_at[s] <= frame:
                return s
        raise SystemExit(f"no enemy slot free at frame {frame}")

    def enemy(self, frame, x, etype, move=0, hp=2, points=100, item=0, stop=None, fire=()):
        """An enemy entering at `frame`; stop = (y, frames); fire = [(delay, pattern), ...]."""
        w, h = SIZES[etype]
        if not 0 <= x <= FIELD_W - w:
            raise SystemExit(f"frame {frame}: x {x} puts type {etype} off the screen")
        sty, sttime = stop if stop else (0, 0)
        if stop and sttime < 1:
            raise SystemExit("a halt must end")
        positions, leaves = path(x, etype, move, 1 if stop else 0, sty, sttime)
        slot = self.slot_for(frame)
        self.free_at[slot] = frame + leaves + REUSE_MARGIN
        self.add(frame, f"#ENEMY C:{frame} X:{x} TYPE:{etype} MOVE:{move} GET:{points} HP:{hp} "
                        f"NO:{slot} STOP:{1 if stop else 0} STY:{sty} STTIME:{sttime} I:{item} ")
        self.stats[f"type {etype}"] += 1
        self.stats[f"move {move}"] += 1
        if stop:
            self.stats["halting"] += 1
        if item:
            self.items[item] += 1
        for delay, pattern in fire:
            if delay > leaves:
                raise SystemExit(f"frame {frame}: fire at +{delay} after the enemy has left (+{leaves})")
            ex, ey, halted = positions[delay]
            if ey > FIRE_LOWEST_Y or ey < -h or ex < 0 or ex > FIELD_W - w:
                raise SystemExit(f"frame {frame}: type {etype} fires pattern {pattern} from ({ex}, {ey})")
            if pattern == LASER_PATTERN:
                # The beam hangs under its owner: it must stand still for the beam's life.
                for d in range(delay, min(delay + LASER_LIFE, leaves) + 1):
                    if not positions[d][2]:
                        raise SystemExit(f"frame {frame}: a laser's owner moves at +{d}")
            self.add(frame + delay, f"#TSHOT C:{frame + delay} TYPE:{pattern} NO:{slot} ")
            self.stats[f"pattern {pattern}"] += 1
            self.shots[frame + delay] += {3: 3, 6: 3, 7: 36, 8: 36, 9: 71, 10: 71}.get(pattern, 1)
        return slot

    def text(self):
        return "".join(t + "\r\n" for _, _, t in sorted(self.rows))


# --- the stage ---------------------------------------------------------------

def sec(s):
    return int(round(s * FPS))


def column(sc, frame, x, etype, count, gap, move=0, hp=1, points=100, fire=(), items=()):
    """`count` enemies one behind the other at the same x; items[i] for the i-th."""
    for i in range(count):
        item = items[i] if i < len(items) else 0
        sc.enemy(frame + i * gap, x, etype, move, hp, points, item, fire=fire)


def row_of(sc, frame, xs, etype, gap=0, move=0, hp=1, points=100, fire=(), items=(), stop=None):
    for i, x in enumerate(xs):
        item = items[i] if i < len(items) else 0
        sc.enemy(frame + i * gap, x, etype, move, hp, points, item, stop=stop, fire=fire)


def outward(x, w=27):
    """The turn that takes an enemy entering at x off the nearer side."""
    return 1 if x + w / 2 < FIELD_W / 2 else 2


def row_outward(sc, frame, xs, etype, gap=0, **kw):
    """A row whose enemies each turn off towards the nearer side below y 140."""
    items = kw.pop("items", ())
    for i, x in enumerate(xs):
        item = items[i] if i < len(items) else 0
        row_of(sc, frame + i * gap, [x], etype, move=outward(x, SIZES[etype][0]), items=(item,), **kw)


def stage_script():
    sc = Script()
    # Slot 201 holds the boss's points until the boss arrives: alive (HP 1) and far
    # off to the side, so no shot, beam or ship ever meets it.
    sc.add(1, f"#ENEMY C:1 X:-5000 TYPE:0 MOVE:0 GET:50000 HP:1 NO:{BOSS_SLOT} STOP:0 STY:0 STTIME:0 I:0 ")

    # --- 0:02 - 1:00  a gentle opening -----------------------------------
    # Few shots, and the enemies turn off to the nearer side below y 140, so that
    # nothing comes down on a ship that has not yet learnt to steer.
    t = sec(2)
    column(sc, t, 100, 0, 4, 20, move=1, points=100, items=(0, 0, 0, POWER))
    column(sc, t + sec(3), 510, 0, 4, 20, move=2, points=100, items=(0, 0, 0, POWER))
    t = sec(8)
    row_outward(sc, t, [60, 160, 420, 520], 0, gap=12, hp=2, points=150, stop=(60, 50), fire=[(50, 2)])
    t = sec(12)
    column(sc, t, 40, 1, 3, 14, move=1, points=120)
    column(sc, t + sec(2), 570, 1, 3, 14, move=2, points=120, items=(0, 0, POWER))
    t = sec(15)
    column(sc, t, 180, 0, 3, 20, move=1, points=100)
    t = sec(17)
    row_outward(sc, t, [60, 550], 0, gap=20, hp=3, points=300, fire=[(40, 1)], items=(POWER, ATTACK))
    t = sec(22)
    column(sc, t, 160, 6, 3, 16, move=1, points=100)
    column(sc, t + sec(1), 460, 6, 3, 16, move=2, points=100, items=(0, 0, POWER))
    t = sec(27)
    # First halting enemies: they stop, fire a little, and move on.
    row_outward(sc, t, [100, 500], 2, gap=30, hp=4, points=400, stop=(40, 45), fire=[(50, 2), (80, 5)],
                items=(POWER, SPEED))
    column(sc, t + sec(2), 560, 6, 2, 20, move=2, points=100)
    t = sec(33)
    column(sc, t, 60, 7, 3, 10, move=1, points=100)
    column(sc, t + sec(1.5), 560, 7, 3, 10, move=2, points=100, items=(0, 0, POWER))
    t = sec(37)
    row_outward(sc, t, [60, 200, 480], 8, gap=15, hp=3, points=200, fire=[(45, 1)], items=(0, POWER))
    t = sec(42)
    row_outward(sc, t, [200, 420], 4, gap=10, hp=6, points=500, stop=(60, 60), fire=[(45, 3), (90, 4)],
                items=(POWER, 0))
    column(sc, t + sec(2), 60, 9, 4, 12, move=1, points=150)
    t = sec(48)
    row_outward(sc, t, [100, 260, 420, 560], 0, gap=8, hp=2, points=150, fire=[(55, 5)], items=(0, 0, POWER))
    column(sc, t + sec(3), 580, 3, 4, 15, move=2, hp=2, points=200, items=(0, SLOW))
    t = sec(54)
    row_of(sc, t, [300], 6, move=2, stop=(120, 90), hp=15, points=800, fire=[(80, 6), (120, 11)],
           items=(POWER,))
    column(sc, t + sec(1), 60, 1, 3, 12, move=1, points=120)
    column(sc, t + sec(2), 560, 1, 3, 12, move=2, points=120)

    # --- 1:00 - 1:28  the waves grow ---------------------------------------
    t = sec(61)
    for i, x in enumerate([40, 120, 200, 280, 360, 440, 520, 600]):
        sc.enemy(t + i * 8, x, 9, 0, 2, 200, POWER if i == 7 else 0, fire=[(18, 1)] if i % 2 else ())
    t = sec(66)
    row_of(sc, t, [110, 490], 4, gap=0, hp=20, points=1000, stop=(60, 100), fire=[(60, 3), (120, 4)],
           items=(ATTACK, POWER))
    column(sc, t + sec(2), 300, 7, 6, 9, move=1, points=120)
    column(sc, t + sec(2), 320, 7, 6, 9, move=2, points=120)
    t = sec(72)
    row_of(sc, t, [50, 150, 250, 350, 450, 550], 2, gap=6, move=0, hp=3, points=250, fire=[(55, 3)],
           items=(0, 0, POWER, 0, 0, SLOW))
    t = sec(77)
    row_of(sc, t, [180, 440], 8, gap=20, hp=12, points=700, stop=(100, 120), fire=[(60, 12), (130, 6)],
           items=(POWER, 0))
    column(sc, t + sec(1), 30, 5, 5, 10, move=2, hp=2, points=150)
    column(sc, t + sec(2.5), 580, 5, 5, 10, move=1, hp=2, points=150, items=(0, 0, 0, 0, POWER))
    t = sec(82)
    # The first ring: one heavy in the middle.
    sc.enemy(t, 295, 4, 0, 24, 1200, ATTACK, stop=(50, 110), fire=[(50, 7), (100, 1)])
    column(sc, t + sec(1), 60, 1, 4, 12, move=2, points=120)
    column(sc, t + sec(2), 560, 1, 4, 12, move=1, points=120)

    # --- 1:28 - 1:38  a breather: no fire, items to pick up -------------------
    t = sec(88)
    column(sc, t, 300, 0, 3, 25, points=100, items=(SPEED, 0, POWER))
    column(sc, t + sec(3), 120, 6, 3, 20, move=1, points=100, items=(0, 0, POWER))
    column(sc, t + sec(5), 500, 6, 3, 20, move=2, points=100, items=(0, 0, POWER))
    column(sc, t + sec(7.5), 300, 0, 3, 25, points=100)

    # --- 1:38 - 2:02  the mid-stage fight -------------------------------------
    t = sec(98)
    # Two heavies stop high up and hold for a long time; small fry come past them.
    sc.enemy(t, 120, 4, 0, 160, 5000, ATTACK, stop=(40, 560),
             fire=[(60, 13), (260, 8), (330, 11), (420, 13)])
    sc.enemy(t, 490, 4, 0, 160, 5000, SHIELD, stop=(40, 560),
             fire=[(90, 2), (200, 13), (300, 12), (470, 7)])
    sc.enemy(t + sec(2), 305, 8, 0, 220, 6000, POWER, stop=(20, 600),
             fire=[(80, 1), (140, 3), (230, 5), (380, 6), (480, 11), (560, 4)])
    for k in range(6):
        column(sc, t + sec(3) + k * sec(3), 30 + (k % 3) * 10, 1, 3, 10, move=2, points=150,
               items=(0, 0, POWER if k in (1, 4) else 0))
        column(sc, t + sec(4.5) + k * sec(3), 590 - (k % 3) * 10, 1, 3, 10, move=1, points=150)

    # --- 2:02 - 2:12  the second breather ---------------------------------------
    t = sec(122)
    row_of(sc, t, [200, 400], 6, gap=30, hp=2, points=200, items=(POWER, ATTACK))
    column(sc, t + sec(3), 80, 0, 3, 25, move=1, points=100, items=(0, 0, POWER))
    column(sc, t + sec(5), 530, 0, 3, 25, move=2, points=100, items=(0, 0, SPEED))
    column(sc, t + sec(7.5), 300, 6, 3, 20, points=100)

    # --- 2:12 - 2:59  the last waves, building to a climax --------------------
    t = sec(132)
    for i in range(10):
        x = 40 + i * 60
        sc.enemy(t + i * 6, x, 7, 0, 2, 200, POWER if i in (3, 8) else 0, fire=[(12, 4)] if i % 3 == 0 else ())
    t = sec(137)
    row_of(sc, t, [90, 520], 3, hp=120, points=1500, stop=(80, 200), fire=[(30, 3), (60, 13), (150, 3), (210, 6)],
           items=(POWER, SLOW))
    column(sc, t + sec(3), 300, 0, 6, 15, move=1, hp=3, points=150)
    column(sc, t + sec(3), 320, 0, 6, 15, move=2, hp=3, points=150, items=(0, 0, 0, 0, 0, POWER))
    t = sec(145)
    row_of(sc, t, [60, 170, 280, 390, 500], 9, gap=10, hp=3, points=250, fire=[(20, 5)],
           items=(0, POWER, 0, SPEED, 0))
    column(sc, t + sec(2), 580, 2, 4, 20, move=1, hp=5, points=300, fire=[(40, 1)])
    t = sec(151)
    row_of(sc, t, [150, 450], 5, hp=140, points=1500, stop=(60, 150), fire=[(25, 3), (40, 8), (110, 12), (150, 7)],
           items=(ATTACK, POWER))
    column(sc, t + sec(1), 20, 7, 6, 8, move=2, points=150)
    column(sc, t + sec(3), 600, 7, 6, 8, move=1, points=150, items=(0, 0, 0, 0, 0, POWER))
    t = sec(158)
    row_of(sc, t, [40, 140, 240, 340, 440, 540], 8, gap=5, hp=8, points=300, fire=[(20, 1), (50, 2)],
           items=(0, 0, POWER, 0, 0, SLOW))
    t = sec(162)
    sc.enemy(t, 300, 2, 0, 600, 3000, POWER, stop=(50, 240),
             fire=[(20, 3), (45, 9), (80, 6), (110, 7), (160, 11), (220, 3)])
    column(sc, t + sec(2), 40, 1, 5, 10, move=2, points=150, fire=[(14, 1)], items=(0, 0, POWER))
    column(sc, t + sec(4), 580, 1, 5, 10, move=1, points=150, fire=[(14, 1)])
    t = sec(169)
    row_of(sc, t, [100, 520], 6, gap=0, hp=120, points=1000, stop=(90, 180),
           fire=[(30, 6), (60, 13), (110, 10), (150, 3)],
           items=(POWER, ATTACK))
    column(sc, t + sec(1), 310, 9, 6, 10, hp=2, points=200, fire=[(15, 4)])
    # A last shower of items for the boss, from stragglers that still fire.
    t = sec(174)
    row_of(sc, t, [120, 250, 380, 510], 0, gap=20, hp=2, points=200, fire=[(40, 1)],
           items=(POWER, POWER, SHIELD, POWER))
    column(sc, t + sec(2), 300, 6, 3, 20, hp=2, points=200, items=(POWER, 0, SPEED))
    # The script ends here: this row moves the (absent) boss by nothing, and the
    # boss enters in the frame after it.
    end = sec(178.5)
    sc.add(end, f"#MOVXY C:{end} X:10 Y:10 ")
    return sc


# --- the boss ----------------------------------------------------------------

BOSS_W, BOSS_H = 222, 221
# A ship at power 30, attack 10 under the square needs about a minute (varnel-bots
# --boss full); one at power 5, attack 1 climbs back on the carriers' items and
# needs less than three (--boss level1).
BOSS_HP = 18000
BOSS_X = (640 - BOSS_W) // 2    # centred
BOSS_TARGET_Y = 21             # the boss slides in 2 px a frame from -221: it stops exactly here
BOSS_LOOP = 941                # the loop's last row is at frame 940; the next frame starts it again
SQUARE_X, SQUARE_W = 87, 47    # the boss's vulnerable square, across its picture
CARRIER_TYPE = 0
CARRIER_SLOTS = range(ENEMY_SLOTS - 1, ENEMY_SLOTS - 41, -1)   # from the top: stragglers of the stage take the lowest
CARRIER_REACH = 120            # carriers enter this far beside the square's column and turn towards it


class BossScript:
    def __init__(self):
        self.rows = []
        self.order = 0
        self.x, self.y = BOSS_X, BOSS_TARGET_Y
        self.moves = []                      # (frame, dx)
        self.slot_use = collections.defaultdict(list)   # slot -> [(first frame, frame after leaving)]
        self.stats = collections.Counter()
        self.items = collections.Counter()

    def add(self, frame, text):
        self.rows.append((frame, self.order, text))
        self.order += 1

    def move(self, frame, dx, dy):
        self.x += dx
        self.y += dy
        if not (0 <= self.x <= 640 - BOSS_W and 0 <= self.y <= 60):
            raise SystemExit(f"boss frame {frame}: the boss leaves the screen at ({self.x}, {self.y})")
        self.moves.append((frame, dx))
        self.add(frame, f"#MOVXY C:{frame} X:{dx + 10} Y:{dy + 10} ")

    def glide(self, start, frames, dx, dy):
        for f in range(frames):
            self.move(start + f, dx, dy)

    def fire(self, frame, pattern, ox, oy):
        self.add(frame, f"#BXYAT C:{frame} TYPE:{pattern} X:{ox} Y:{oy} ")
        self.stats[f"pattern {pattern}"] += 1

    def x_at(self, frame):
        return BOSS_X + sum(dx for f, dx in self.moves if f <= frame)

    def straight_carrier(self, frame, item):
        """A carrier straight down the square's column as it stands at `frame`: shot
        down near the top, its item falls onto the ship parked under the square
        about seven seconds later, so it comes only while the boss stands still."""
        w, _ = SIZES[CARRIER_TYPE]
        self.place_carrier(frame, self.x_at(frame) + SQUARE_X + (SQUARE_W - w) // 2, 0, item)

    def carrier(self, cross, side, item):
        """A carrier (one hit brings it down) that enters beside the square's column
        and turns into it below y 140, crossing it in frame `cross` low enough that
        the ship parked under the square shoots it there and its item falls onto the
        ship. side -1 enters on the left and turns right, +1 the other way."""
        w, _ = SIZES[CARRIER_TYPE]
        column = self.x_at(cross) + SQUARE_X + (SQUARE_W - w) // 2
        x = column + side * CARRIER_REACH
        move = 2 if side < 0 else 1
        positions, leaves = path(x, CARRIER_TYPE, move, 0, 0, 0)
        k = min(range(len(positions)), key=lambda i: abs(positions[i][0] - column))
        frame = cross - k
        if frame < 1:
            raise SystemExit(f"boss frame {cross}: no carrier can cross the square's column then")
        self.place_carrier(frame, x, move, item)

    def place_carrier(self, frame, x, move, item):
        w, _ = SIZES[CARRIER_TYPE]
        if not 0 <= x <= FIELD_W - w:
            raise SystemExit(f"boss frame {frame}: a carrier at x {x} is off the screen")
        _, leaves = path(x, CARRIER_TYPE, move, 0, 0, 0)
        span = (frame, frame + leaves + REUSE_MARGIN)
        for slot in CARRIER_SLOTS:
            # The loop repeats: a slot's uses must keep apart across the loop's end too.
            if all(span[1] + shift <= a or b <= span[0] + shift
                   for a, b in self.slot_use[slot] for shift in (-BOSS_LOOP, 0, BOSS_LOOP)):
                break
        else:
            raise SystemExit(f"boss frame {frame}: no carrier slot free")
        self.slot_use[slot].append(span)
        self.add(frame, f"#ENEMY C:{frame} X:{x} TYPE:{CARRIER_TYPE} MOVE:{move} GET:100 HP:2 "
                        f"NO:{slot} STOP:0 STY:0 STTIME:0 I:{item} ")
        self.items[item] += 1

    def text(self):
        header = f"0, {BOSS_HP}, {BOSS_X}, {BOSS_TARGET_Y}\r\n"
        return header + "".join(t + "\r\n" for _, _, t in sorted(self.rows))


# Cannon points on the boss picture, relative to its top-left corner.
CENTRE = (111, 150)
LEFT_WING = (30, 160)
RIGHT_WING = (192, 160)


def boss_script():
    b = BossScript()
    # Phase 1 (frames 1-180): spreads from the wings, aimed shots from the centre.
    for k in range(6):
        f = 10 + k * 28
        b.fire(f, 3 if k % 2 == 0 else 6, *LEFT_WING)
        b.fire(f + 14, 6 if k % 2 == 0 else 3, *RIGHT_WING)
        b.fire(f + 7, 1 if k % 2 == 0 else 4, *CENTRE)
    # Phase 2 (frames 190-370): sways right, left and back while ringing.
    b.glide(190, 50, 2, 0)
    b.glide(240, 100, -2, 0)
    b.glide(340, 50, 2, 0)
    for f, p in ((200, 7), (260, 8), (320, 7), (365, 8)):
        b.fire(f, p, *CENTRE)
    # Phase 3 (frames 380-540): homing shots from the wings over a straight rain.
    for k in range(4):
        f = 390 + k * 40
        b.fire(f, 11 if k % 2 == 0 else 12, *(LEFT_WING if k % 2 == 0 else RIGHT_WING))
        for ox in (50, 111, 172):
            b.fire(f + 20, 2 if k % 2 == 0 else 5, ox, 170)
    # Phase 4 (frames 560-760): two lasers hang under the boss, which drifts a
    # little while they burn, so the safe lane between them drifts too.
    b.fire(560, 13, 60, 200)
    b.fire(560, 13, 162, 200)
    b.glide(600, 40, 1, 0)
    b.glide(650, 80, -1, 0)
    b.glide(730, 40, 1, 0)
    for f in (600, 640, 680):
        b.fire(f, 1, *CENTRE)
    # Phase 5 (frames 780-900): two dense rings, then a last spread, and a pause.
    b.fire(790, 9, *CENTRE)
    b.fire(850, 10, *CENTRE)
    b.fire(890, 3, *CENTRE)
    # Carriers in threes, from alternate sides, whose power and attack items let a
    # weakened ship climb back during the fight (power first: from power 20 the
    # piercing shots do most of the damage).
    for cross, items in ((170, (ATTACK, POWER, POWER)), (300, (POWER, POWER, POWER)),
                         (470, (ATTACK, POWER, POWER)), (620, (ATTACK, POWER, POWER)),
                         (760, (POWER, POWER, POWER)), (900, (ATTACK, POWER, POWER))):
        for i, item in enumerate(items):
            b.carrier(cross + 16 * i, -1 if i % 2 else +1, item)
    # The boss stands still from frame 770 to the next loop's 190: carriers straight
    # down its square's column then drop their items onto a ship that never moves.
    for frame, item in ((775, ATTACK), (805, POWER), (835, POWER), (865, POWER)):
        b.straight_carrier(frame, item)
    b.add(BOSS_LOOP - 1, f"#MOVXY C:{BOSS_LOOP - 1} X:10 Y:10 ")   # the loop's end: nothing moves
    if (b.x, b.y) != (BOSS_X, BOSS_TARGET_Y):
        raise SystemExit(f"the boss loop does not come back to its start: ({b.x}, {b.y})")
    return b


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(HERE, "..", "..", "data"))
    ap.add_argument("--stats", action="store_true")
    ap.add_argument("--rules", default=DEFAULT_RULES, help="the rules table the build writes")
    args = ap.parse_args()
    sc = stage_script()
    b = boss_script()
    patterns = range(RULES["firstFirePattern"], RULES["lastFirePattern"] + 1)
    for pattern in patterns:
        if sc.stats[f"pattern {pattern}"] + b.stats[f"pattern {pattern}"] == 0:
            raise SystemExit(f"pattern {pattern} is never fired")
    for etype in SIZES:
        if sc.stats[f"type {etype}"] == 0:
            raise SystemExit(f"enemy type {etype} never appears")
    for item in range(1, 6):
        if sc.items[item] == 0:
            raise SystemExit(f"item {item} is never dropped")
    busiest = max(sum(sc.shots[f] for f in range(s, s + FPS)) for s in range(1, sc.last_frame))
    with open(os.path.join(args.out, "1.std.txt"), "w", newline="") as f:
        f.write(sc.text())
    with open(os.path.join(args.out, "1.bsd.txt"), "w", newline="") as f:
        f.write(b.text())
    if args.stats:
        print(f"stage: last row at frame {sc.last_frame} ({sc.last_frame / FPS:.1f} s), {len(sc.rows)} rows")
        print(f"boss: {len(b.rows)} rows, loop of {BOSS_LOOP} frames, {BOSS_HP} hit points")
        for kind, numbers in (("type", SIZES), ("move", range(3)), ("pattern", patterns)):
            for n in numbers:
                key = f"{kind} {n}"
                print(f"  {key}: stage {sc.stats[key]}, boss {b.stats[key]}")
        print(f"  halting: {sc.stats['halting']}")
        print("  items dropped:", {k: sc.items[k] for k in sorted(sc.items)})
        print("  items dropped by the boss's carriers, each loop:", {k: b.items[k] for k in sorted(b.items)})
        print(f"  most enemy shots fired in one second: {busiest}")


if __name__ == "__main__":
    main()
