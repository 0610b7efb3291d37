#!/usr/bin/env python3
"""board_bytes.py [GAMES]: the bytes one game takes in the board's SQLite database. Fills a
fresh database with the board's own schema (read from src/board/store_sqlite.cpp) with
GAMES rows (default 20000) whose files are the golden replays made distinct, then prints
the file's size over the count. Standard library only."""
import hashlib
import os
import re
import sqlite3
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
src = open(os.path.join(here, "..", "src", "board", "store_sqlite.cpp")).read()
schema = re.search(r'kSchema = R"\((.*?)\)";', src, re.S).group(1)
replays = os.path.join(here, "..", "tests", "replays")
golden = [open(os.path.join(replays, f), "rb").read() for f in sorted(os.listdir(replays)) if f.endswith(".replay")]
n = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
with tempfile.TemporaryDirectory() as tmp:
    db = os.path.join(tmp, "board.sqlite3")
    c = sqlite3.connect(db)
    c.execute("PRAGMA journal_mode=WAL")
    c.executescript(schema)
    for i in range(n):
        b = golden[i % len(golden)] + i.to_bytes(4, "little")
        c.execute("INSERT INTO games (status, name, ship, life, depth, date, frames, cleared, header_score, score, "
                  "submitted_at, verified_at, digest, bytes) VALUES ('verified', ?, 0, 4, 8, 1800000000, 8158, 1, "
                  "800300, 800300, 1, 2, ?, ?)", ("player%d" % i, hashlib.sha256(b).hexdigest(), b))
    c.commit()
    c.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    c.close()
    size = os.path.getsize(db)
mean = sum(len(g) for g in golden) / len(golden)
print("%d games, mean replay %.0f bytes: database %d bytes, %.0f bytes a game" % (n, mean, size, size / n))
