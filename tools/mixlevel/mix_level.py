#!/usr/bin/env python3
"""Levels of a recorded mix (varnel-sim --audio FILE.wav): peak and RMS in dBFS,
and the share of samples at full scale, which is where the mix clipped.

    tools/mixlevel/mix_level.py FILE.wav [--from SECONDS] [--max-clipped PERCENT]

--from measures only what comes after that time (for instance the boss fight, from
the virtual ms at which it began / 1000). With --max-clipped the exit status is 1 when more samples than that clipped."""
import argparse
import math
import struct
import sys
import wave


def levels(path, start):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise SystemExit(f"{path}: not a 16-bit mono wave")
        first = min(w.getnframes(), int(start * w.getframerate()))
        w.setpos(first)
        frames = w.readframes(w.getnframes() - first)
    samples = struct.unpack(f"<{len(frames) // 2}h", frames)
    if not samples:
        raise SystemExit(f"{path}: no samples")
    clipped = sum(1 for s in samples if s >= 32767 or s <= -32768)
    peak = max(abs(s) for s in samples)
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    db = lambda v: 20 * math.log10(v / 32768) if v > 0 else float("-inf")
    return len(samples), clipped, db(peak), db(rms)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("wave")
    ap.add_argument("--from", dest="start", type=float, default=0.0, metavar="SECONDS")
    ap.add_argument("--max-clipped", type=float, metavar="PERCENT")
    a = ap.parse_args()
    n, clipped, peak, rms = levels(a.wave, a.start)
    share = 100.0 * clipped / n
    print(f"{a.wave} from {a.start:.1f} s: {n} samples ({n / 11025:.1f} s), peak {peak:.1f} dBFS, RMS {rms:.1f} dBFS, "
          f"clipped {clipped} ({share:.3f} %)")
    if a.max_clipped is not None and share > a.max_clipped:
        print(f"more than {a.max_clipped} % of the samples clipped", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
