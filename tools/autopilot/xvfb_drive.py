#!/usr/bin/env python3
"""Replays a varnel-autopilot plan in the real Varnel window, frame by frame.

    xvfb_drive.py PLAN OUT_DIR

DISPLAY must name the X server on which Varnel runs. The script counts the
pictures the window shows (X damage events on the window), so that every key
change lands between the same two stage frames as in the plan: the plan counts
flips from the stage's entry (1 is the "Now Loading!" screen), and a change is
made once its flip has been shown, some 30 ms before the next frame reads the
keyboard. Keys go through the X test extension, as a person's would. At the
plan's "# busy", "# boss" and "# end" flips (and 1.5 s after the end) it takes
the window's picture (raw BGRA, which xvfb_play.sh turns into PNG), and 1.5 s after
the end a picture of the whole screen with xwd. At every "# check" flip it keeps the window's picture (check_FLIP.bgra) and
writes to checks.log how many of the probes of that flip and of its neighbours
the picture matches (in step: nearly all of its own, few of the others). Writes OUT_DIR/drive.log
and OUT_DIR/presents.log (the time of every picture).

Only libX11, libXdamage and libXtst are needed (through ctypes): no headers.
"""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

X11 = ctypes.CDLL("libX11.so.6")
XDAMAGE = ctypes.CDLL("libXdamage.so.1")
XTST = ctypes.CDLL("libXtst.so.6")

X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XStringToKeysym.restype = ctypes.c_ulong
X11.XStringToKeysym.argtypes = [ctypes.c_char_p]
X11.XKeysymToKeycode.restype = ctypes.c_ubyte
X11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
X11.XFlush.argtypes = [ctypes.c_void_p]
X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
X11.XPending.argtypes = [ctypes.c_void_p]
X11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
X11.XConnectionNumber.argtypes = [ctypes.c_void_p]
X11.XGetImage.restype = ctypes.c_void_p
X11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
X11.XFree.argtypes = [ctypes.c_void_p]
XDAMAGE.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
XDAMAGE.XDamageCreate.restype = ctypes.c_ulong
XDAMAGE.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
XDAMAGE.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
XTST.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

DAMAGE_REPORT_NON_EMPTY = 3
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def red_pixels(dpy, wid, x, y, w, h):
    """Pure-red pixels in a small rectangle of the window (the loading text is red)."""
    p = X11.XGetImage(dpy, wid, x, y, w, h, ALL_PLANES, Z_PIXMAP)
    if not p:
        return 0
    img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
    raw = ctypes.string_at(img.data, img.bytes_per_line * h)
    step = img.bits_per_pixel // 8
    n = 0
    for row in range(h):
        base = row * img.bytes_per_line
        for col in range(w):
            b, g, r = raw[base + col * step], raw[base + col * step + 1], raw[base + col * step + 2]
            if r > 200 and g < 60 and b < 60:
                n += 1
    X11.XFree(img.data)
    X11.XFree(p)
    return n


def grab(dpy, wid, path):
    """Writes the window's picture as raw BGRA bytes (640 x 480)."""
    p = X11.XGetImage(dpy, wid, 0, 0, 640, 480, ALL_PLANES, Z_PIXMAP)
    if not p:
        return
    img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
    with open(path, "wb") as f:
        f.write(ctypes.string_at(img.data, img.bytes_per_line * 480))
    X11.XFree(img.data)
    X11.XFree(p)


def window_pixels(dpy, wid):
    """The window's picture as raw bytes (BGRA) and its bytes per line."""
    p = X11.XGetImage(dpy, wid, 0, 0, 640, 480, ALL_PLANES, Z_PIXMAP)
    if not p:
        return None, 0
    img = ctypes.cast(p, ctypes.POINTER(XImage)).contents
    raw, bpl = ctypes.string_at(img.data, img.bytes_per_line * 480), img.bytes_per_line
    X11.XFree(img.data)
    X11.XFree(p)
    return raw, bpl


def read_probes(path):
    """flip -> [(x, y, 0xRRGGBB)]: pixels that tell that flip's frame from its neighbours."""
    probes = {}
    if not os.path.exists(path):
        return probes
    for line in open(path):
        w = [int(v) for v in line.split()]
        probes[w[0]] = [(w[i], w[i + 1], w[i + 2]) for i in range(1, len(w) - 2, 3)]
    return probes


def matches(raw, bpl, probes):
    n = 0
    for x, y, rgb in probes:
        o = y * bpl + 4 * x
        if (raw[o + 2] << 16 | raw[o + 1] << 8 | raw[o]) == rgb:
            n += 1
    return n


def read_plan(path):
    changes, marks = [], {}
    for line in open(path):
        words = line.split()
        if not words:
            continue
        if words[0] == "#":
            marks[words[1]] = int(words[2])
            continue
        changes.append((int(words[0]), set(words[1:])))
    return changes, marks


def main():
    plan_path, out = sys.argv[1], sys.argv[2]
    changes, marks = read_plan(plan_path)
    # Read before the game starts: once the stage runs, every 33 ms counts.
    probes = read_probes(os.path.join(os.path.dirname(plan_path), "probes.txt"))
    log = open(os.path.join(out, "drive.log"), "w", buffering=1)
    wid = int(subprocess.check_output(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Varnel$"],
                                      timeout=30).split()[0])
    dpy = X11.XOpenDisplay(None)
    ev_base, err_base = ctypes.c_int(), ctypes.c_int()
    if not XDAMAGE.XDamageQueryExtension(dpy, ctypes.byref(ev_base), ctypes.byref(err_base)):
        sys.exit("no damage extension")
    damage = XDAMAGE.XDamageCreate(dpy, wid, DAMAGE_REPORT_NON_EMPTY)
    X11.XSync(dpy, 0)
    codes = {name: X11.XKeysymToKeycode(dpy, X11.XStringToKeysym(sym)) for name, sym in
             [("Z", b"z"), ("UP", b"Up"), ("DOWN", b"Down"), ("LEFT", b"Left"), ("RIGHT", b"Right")]}
    held = set()

    def hold(keys):
        for k in sorted(held - keys):
            XTST.XTestFakeKeyEvent(dpy, codes[k], 0, 0)
        for k in sorted(keys - held):
            XTST.XTestFakeKeyEvent(dpy, codes[k], 1, 0)
        X11.XFlush(dpy)
        held.clear()
        held.update(keys)

    event = ctypes.create_string_buffer(256)
    t0 = time.monotonic()

    def next_present(timeout):
        """Waits for the window's next picture; several damage reports close together are one."""
        deadline = time.monotonic() + timeout
        got = False
        while time.monotonic() < deadline:
            while X11.XPending(dpy):
                X11.XNextEvent(dpy, event)
                if ctypes.cast(event, ctypes.POINTER(ctypes.c_int))[0] == ev_base.value:
                    got = True
            if got:
                XDAMAGE.XDamageSubtract(dpy, damage, 0, 0)
                X11.XSync(dpy, 0)
                # Reports of the same picture arrive together.
                time.sleep(0.002)
                while X11.XPending(dpy):
                    X11.XNextEvent(dpy, event)
                XDAMAGE.XDamageSubtract(dpy, damage, 0, 0)
                X11.XFlush(dpy)
                return True
            time.sleep(0.0005)
        return False

    def shot(name):
        subprocess.Popen("xwd -root -silent | convert xwd:- %s" % os.path.join(out, name), shell=True)
        log.write("%.3f shot %s\n" % (time.monotonic() - t0, name))

    # The title: red "Start" label, no red where the loading text will be.
    while True:
        if not next_present(30):
            sys.exit("the window shows nothing")
        if red_pixels(dpy, wid, 256, 252, 40, 12) > 20 and red_pixels(dpy, wid, 180, 222, 60, 36) == 0:
            break
    time.sleep(0.3)
    hold({"Z"})
    log.write("%.3f title seen, Z down\n" % (time.monotonic() - t0))
    while True:
        if not next_present(10):
            sys.exit("no stage after Z")
        if red_pixels(dpy, wid, 180, 222, 60, 36) > 300:
            break
    flip = 1
    log.write("%.3f loading screen = flip 1\n" % (time.monotonic() - t0))
    pictures = {marks.get("busy"): "busy.png", marks.get("boss"): "boss.png", marks.get("end"): "last_frame.png"}
    i = 0
    check = marks.get("check", 0)
    presents = open(os.path.join(out, "presents.log"), "w")
    checks = open(os.path.join(out, "checks.log"), "w", buffering=1)
    end = marks.get("end", changes[-1][0])
    last = time.monotonic()
    gaps = []
    verify = 0
    while flip < end:
        # After an irregular gap the window may have skipped a picture: find the frame it shows.
        if probes and (verify > 0 or flip % 15 == 0):
            verify -= 1
            raw, bpl = window_pixels(dpy, wid)
            if raw:
                score = {h: matches(raw, bpl, probes[h]) for h in range(flip - 2, flip + 4) if h in probes}
                if score:
                    best = max(score, key=score.get)
                    if best != flip and score[best] >= 12 and score.get(flip, 0) <= 6:
                        log.write("%.3f flip %d is really %d (%s)\n" % (time.monotonic() - t0, flip, best, score))
                        flip = best
        while i < len(changes) and changes[i][0] <= flip:
            hold(changes[i][1])
            late = " late" if changes[i][0] < flip else ""
            log.write("%.3f flip %d keys %s%s\n" % (time.monotonic() - t0, changes[i][0],
                                                   " ".join(sorted(changes[i][1])), late))
            i += 1
        if flip in pictures:
            # Taken in place: xwd and convert running beside the game can make a frame late.
            grab(dpy, wid, os.path.join(out, pictures[flip].replace(".png", ".bgra")))
        if check and flip % check == 0:
            # Right after the picture was shown, before the next frame replaces it.
            grab(dpy, wid, os.path.join(out, "check_%d.bgra" % flip))
            raw, bpl = window_pixels(dpy, wid)
            if raw and flip in probes:
                score = {h: matches(raw, bpl, probes[h]) for h in range(flip - 2, flip + 3) if h in probes}
                checks.write("flip %d: probes matched by frame %s\n" % (flip, score))
        presents.write("%d %.1f\n" % (flip, 1000 * (time.monotonic() - t0)))
        if not next_present(5):
            sys.exit("the window stopped showing pictures at flip %d" % flip)
        now = time.monotonic()
        if not 0.025 < now - last < 0.042:
            verify = 4
        gaps.append(now - last)
        last = now
        flip += 1
    time.sleep(1.5)
    shot("clear.png")
    time.sleep(1.0)
    hold(set())
    gaps.sort()
    log.write("flips %d; gap between pictures ms: min %.1f median %.1f max %.1f; > 45 ms: %d\n" %
              (flip, 1000 * gaps[0], 1000 * gaps[len(gaps) // 2], 1000 * gaps[-1],
               sum(1 for g in gaps if g > 0.045)))
    log.close()


if __name__ == "__main__":
    main()
