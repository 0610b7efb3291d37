#!/usr/bin/env python3
"""read_replays.py FILE...: reads Varnel replays field by field, as docs/replays.md
describes format 2, and checks what it reads: the signature, the sizes the header
announces against the file's, the CRC-32, plausible header values, the start state
(every entry whole, finite, agreeing with the header), the journal's announced size
within what its packed bytes can give, the packed journal
unpacking to exactly that size, and every journal event well formed, with keyboard
readings that name only the keys the game reads. Prints one line per file; exits 1
at the first file that breaks a rule. Standard library only."""
import math
import struct
import sys
import zlib

GAME_KEYS = {0x01, 0x2C, 0x2D, 0x2E, 0x2F, 0xC8, 0xCB, 0xCD, 0xD0}
HEADER = 76
MAX_FILE = 1 << 20  # the largest replay file a reader takes
MAX_JOURNAL = 256 << 20
MAX_COPY = 4 + 0x7F + 0x1FFFFF  # the longest copy a packer writes, in 5 bytes at the least
WINDOW = 1 << 20  # how far back a copy may reach


class Bad(Exception):
    pass


def need(cond, what):
    if not cond:
        raise Bad(what)


def varint(data, pos):
    """At most ten bytes, whose bits fit in 64; padding (zero groups before the end) is read
    as the number it gives."""
    value = 0
    for shift in range(0, 70, 7):
        need(pos < len(data), "a varint runs past the end")
        b = data[pos]
        pos += 1
        value |= (b & 0x7F) << shift
        if b < 0x80:
            need(value < 1 << 64, "a varint beyond 64 bits")
            return value, pos
    raise Bad("a varint longer than ten bytes")


def zigzag(data, pos):
    u, pos = varint(data, pos)
    return (u >> 1) ^ -(u & 1), pos


def unpack(packed, size):
    out = bytearray()
    pos = 0
    while pos < len(packed):
        c = packed[pos]
        pos += 1
        if c < 0x80:
            n = c + 1
            need(pos + n <= len(packed), "a literal run past the packed bytes")
            out += packed[pos:pos + n]
            pos += n
        else:
            length = (c & 0x7F) + 4
            if c & 0x7F == 0x7F:
                extra, pos = varint(packed, pos)
                length += extra
            distance, pos = varint(packed, pos)
            need(1 <= distance <= len(out), "a copy from before the start")
            need(distance <= WINDOW, "a copy from further back than 1 MiB")
            for _ in range(length):
                out.append(out[-distance])
        need(len(out) <= size, "the journal unpacks to more than J bytes")
    need(len(out) == size, "the journal unpacks to %d bytes, not J = %d" % (len(out), size))
    return bytes(out)


def events(journal):
    """Counts of each kind of event, and the clock's first and last answers."""
    counts = {"clock": 0, "seed": 0, "keys": 0, "poll": 0, "pad": 0}
    pos, clock, first = 0, 0, None
    while pos < len(journal):
        tag = journal[pos]
        pos += 1
        if tag <= 0x40:
            if tag == 0x40:
                step, pos = zigzag(journal, pos)
            else:
                step = tag
            clock += step
            need(0 <= clock <= 0xFFFFFFFF, "a clock answer out of range")
            first = clock if first is None else first
            counts["clock"] += 1
        elif tag == 0x41:
            seed, pos = varint(journal, pos)
            need(seed <= 0xFFFFFFFF, "a seed beyond 32 bits")
            counts["seed"] += 1
        elif tag in (0x42, 0x43):
            if tag == 0x43:
                n, pos = varint(journal, pos)
                need(1 <= n <= 256, "a keyboard reading of %d keys" % n)
                need(pos + 2 * n <= len(journal), "a cut keyboard reading")
                for i in range(n):
                    code, byte = journal[pos + 2 * i], journal[pos + 2 * i + 1]
                    need(code in GAME_KEYS, "key 0x%02X is not one the game reads" % code)
                    need(byte in (0, 0x80), "key 0x%02X is neither up nor down (%d)" % (code, byte))
                pos += 2 * n
            counts["keys"] += 1
        elif tag in (0x44, 0x45):
            if tag == 0x45:
                error, pos = zigzag(journal, pos)
                need(error != 0, "a failed poll with error 0")
            counts["poll"] += 1
        elif tag in (0x46, 0x47, 0x48):
            if tag == 0x47:
                x, pos = zigzag(journal, pos)
                y, pos = zigzag(journal, pos)
                buttons, pos = varint(journal, pos)
                need(-5000 <= x <= 5000 and -5000 <= y <= 5000, "a pad axis beyond -5000..5000")
                need(buttons < 1 << 32, "pad buttons beyond 32")
            elif tag == 0x48:
                error, pos = zigzag(journal, pos)
                need(error != 0, "a failed pad reading with error 0")
            counts["pad"] += 1
        else:
            raise Bad("an unknown event 0x%02X at journal byte %d" % (tag, pos - 1))
    return counts, first or 0, clock


def read(data):
    need(len(data) <= MAX_FILE, "larger than any replay")
    need(len(data) >= HEADER + 4, "shorter than a header and a checksum")
    need(data[0:8] == b"VARNELRP", "no VARNELRP signature")
    (version, flags, rules, stage_hash, data_hash, ship, depth, zero, lives, date, random_state, score, frames,
     checkpoints, journal_size, packed_size, state_size) = struct.unpack_from("<HHIQQBBHiqIiIIIII", data, 8)
    need(version == 2, "format version %d, not 2" % version)
    need(len(data) == HEADER + 8 * checkpoints + state_size + packed_size + 4,
         "%d bytes, the header announces %d" % (len(data), HEADER + 8 * checkpoints + state_size + packed_size + 4))
    (crc,) = struct.unpack_from("<I", data, len(data) - 4)
    need(crc == zlib.crc32(data[:-4]) & 0xFFFFFFFF, "the CRC-32 does not match")
    need(flags & ~7 == 0, "unknown flags 0x%X" % flags)
    need(rules >= 1, "rules version 0")
    need(stage_hash != 0 and data_hash != 0, "a zero data hash")
    need(ship in (0, 1), "ship %d" % ship)
    need(depth in (8, 16, 24, 32), "colour depth %d" % depth)
    need(zero == 0, "the bytes at 34 are not zero")
    # The date and the score are any signed numbers (a clock set anywhere, a script's negative points).
    need(checkpoints == frames // 60, "%d checkpoints for %d frames" % (checkpoints, frames))
    # Bounded before anything is unpacked.
    need(journal_size <= MAX_JOURNAL, "a journal larger than any game writes")
    need(journal_size <= packed_size * MAX_COPY // 5,
         "a journal of %d bytes from %d packed bytes" % (journal_size, packed_size))

    pos = HEADER + 8 * checkpoints
    state, end = {}, pos + state_size
    while pos < end:
        n = data[pos]
        need(n >= 1 and pos + 1 + n + 8 <= end, "a start-state entry cut at byte %d" % pos)
        name = data[pos + 1:pos + 1 + n].decode("ascii")
        (value,) = struct.unpack_from("<d", data, pos + 1 + n)
        need(name not in state, "the start state names %s twice" % name)
        need(math.isfinite(value), "start state %s is not finite" % name)
        state[name] = value
        pos += 1 + n + 8
    need(list(state) == sorted(state), "the start state is not in name order")
    need(state.get("shipType") == ship, "start state shipType %s, header ship %d" % (state.get("shipType"), ship))
    need(state.get("lifeSetting") == lives, "start state lifeSetting %s, header %d" % (state.get("lifeSetting"), lives))
    need((state.get("joyExists", 0) != 0) == bool(flags & 1), "start state joyExists against the pad flag")

    journal = unpack(data[end:end + packed_size], journal_size)
    counts, first, last = events(journal)
    # The game paces every frame it shows by the clock, and seeds its generator when a game starts.
    need(counts["clock"] >= frames, "%d clock answers for %d frames" % (counts["clock"], frames))
    need(counts["seed"] >= 1, "no random seed")
    need(bool(flags & 1) == (counts["poll"] > 0), "the pad flag against the pad polls")
    seconds = (last - first) / 1000
    return dict(version=version, rules=rules, ship="AB"[ship], depth=depth, lives=lives, score=score, frames=frames,
                checkpoints=checkpoints, cleared=bool(flags & 4), padFlag=bool(flags & 1), state=len(state),
                journal=journal_size, packed=packed_size, seconds=seconds, **counts)


def main(files):
    for f in files:
        with open(f, "rb") as handle:
            data = handle.read()
        try:
            r = read(data)
        except Bad as e:
            print("%s: %s" % (f, e))
            return 1
        print("%s: rules %d, ship %s, %d bits, lives %d, score %d, %d frames (%.1f s), cleared %s, pad %s, "
              "%d fields, journal %d bytes packed to %d, %d keyboard readings"
              % (f, r["rules"], r["ship"], r["depth"], r["lives"], r["score"], r["frames"], r["seconds"],
                 r["cleared"], r["padFlag"], r["state"], r["journal"], r["packed"], r["keys"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]) if len(sys.argv) > 1 else 2)
