#!/usr/bin/env python3
"""pg_two_servers.py BOARD PROGRAM_DIR SOURCE_DIR: two `varnel-board serve` processes share
one PostgreSQL database (the throwaway cluster of pg_cluster.sh, its URI in
VARNEL_TEST_PG_URI).

First a server is killed with kill -9 while its verifier holds a game: the other, started
after, claims it once the lease has run out and verifies it (two claims in all). Then both
run together: the golden replays, sent to one or the other, are each verified exactly once
(one claim each, as the table's attempts count them) to the score the file claims; the same
bytes sent to the other server are its duplicate; and both servers answer every game and
the board alike. Then the database is lost for a while: both answer 503 with a sentence, and
once it is back they answer again. The servers listen on 127.0.0.1 only, on ports of their
own."""
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

board, program_dir, source_dir = sys.argv[1:4]
uri = os.environ["VARNEL_TEST_PG_URI"]
sys.path.insert(0, os.path.join(source_dir, "tests", "replays"))
sys.dont_write_bytecode = True  # nothing of the reader left in the source tree
import read_replays  # noqa: E402  (the replays' own reader, for the scores the files claim)

work = tempfile.mkdtemp()
servers = []
LEASE = 2  # seconds


def fail(why):
    for s in servers:
        log = open(s["log"]).read() if os.path.exists(s["log"]) else ""
        sys.stderr.write("--- %s's log:\n%s" % (s["name"], log[-4000:]))
    sys.exit("pg_two_servers: " + why)


def start(name, verifiers):
    log = os.path.join(work, name + ".log")
    env = dict(os.environ, HOME=work, XDG_DATA_HOME=work, XDG_CONFIG_HOME=work)
    proc = subprocess.Popen([board, "serve", "--db", uri, "--listen", "127.0.0.1:0", "--verifiers", str(verifiers),
                             "--program-folder", program_dir, "--per-minute", "1000", "--lease", str(LEASE)],
                            stdout=subprocess.DEVNULL, stderr=open(log, "w"), env=env)
    server = {"name": name, "proc": proc, "log": log, "port": None}
    servers.append(server)
    deadline = time.time() + 20
    while time.time() < deadline and server["port"] is None:
        m = re.search(r"listening on 127\.0\.0\.1:(\d+)", open(log).read())
        if m:
            server["port"] = int(m.group(1))
        elif proc.poll() is not None:
            fail("%s ended at start (status %d)" % (name, proc.returncode))
        else:
            time.sleep(0.05)
    if server["port"] is None:
        fail(name + " did not start listening")
    return server


def request(server, path, body=None):
    req = urllib.request.Request("http://127.0.0.1:%d%s" % (server["port"], path), data=body,
                                 method="POST" if body is not None else "GET")
    try:
        with urllib.request.urlopen(req, timeout=10) as res:
            return res.status, json.loads(res.read())
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read())


def submit(server, data, name):
    return request(server, "/api/games?name=" + name, data)


def attempts():
    out = subprocess.run(["psql", "-qtAX", uri, "-c", "SELECT id, status, attempts, worker FROM games ORDER BY id"],
                         capture_output=True, text=True, check=True).stdout
    return {int(i): (status, int(n), worker) for i, status, n, worker in
            (line.split("|") for line in out.splitlines() if line)}


def wait_verdicts(server, ids, seconds=120):
    deadline = time.time() + seconds
    for i in ids:
        while True:
            status, game = request(server, "/api/games/%d" % i)
            if status == 200 and game["status"] != "queued":
                break
            if time.time() > deadline:
                fail("game %d has no verdict after %d s" % (i, seconds))
            time.sleep(0.1)


def children_cpu(server):
    # utime and stime of the children it has waited for: its verifiers' harness runs.
    fields = open("/proc/%d/stat" % server["proc"].pid).read().rsplit(")", 1)[1].split()
    return (int(fields[13]) + int(fields[14])) / os.sysconf("SC_CLK_TCK")


def stop(server):
    if server["proc"].poll() is None:
        server["proc"].send_signal(signal.SIGTERM)
        server["proc"].wait(timeout=30)


replays_dir = os.path.join(source_dir, "tests", "replays")
files = {f: open(os.path.join(replays_dir, f), "rb").read() for f in os.listdir(replays_dir) if f.endswith(".replay")}
claimed = {}
for f, data in files.items():
    try:
        claimed[f] = read_replays.read(data)
    except read_replays.Bad:
        pass  # an older format, which the reader does not read: the SQLite tests play it
goldens = sorted(claimed)
longest = max(goldens, key=lambda f: claimed[f]["frames"])

try:
    # A server killed outright while its verifier holds a game.
    first = start("first", 1)
    status, answer = submit(first, files[longest], "killed")
    if status != 202:
        fail("the first submission got %d %s" % (status, answer))
    killed_id = answer["id"]
    deadline = time.time() + 30
    while attempts()[killed_id][2] == "":
        if attempts()[killed_id][0] != "queued":
            fail("the game was verified before the server could be killed mid-game")
        if time.time() > deadline:
            fail("no verifier claimed the first game")
        time.sleep(0.01)
    first["proc"].send_signal(signal.SIGKILL)
    first["proc"].wait()

    a = start("a", 2)
    b = start("b", 2)
    wait_verdicts(b, [killed_id], 60)
    status, game = request(a, "/api/games/%d" % killed_id)
    if game["status"] != "verified" or game["score"] != claimed[longest]["score"]:
        fail("the game whose server was killed ended %s" % game)
    if attempts()[killed_id][1] != 2:
        fail("the game whose server was killed was claimed %d times, not twice" % attempts()[killed_id][1])

    # Both together: every golden replay, to one server or the other, alternately.
    ids = {}
    for n, f in enumerate(goldens):
        if f == longest:
            continue
        to, other = (a, b) if n % 2 else (b, a)
        status, answer = submit(to, files[f], "p%d" % n)
        if status != 202:
            fail("%s sent to %s got %d %s" % (f, to["name"], status, answer))
        ids[f] = answer["id"]
        status, again = submit(other, files[f], "again")
        if status != 409 or again.get("id") != ids[f]:
            fail("%s sent again to %s got %d %s, not 409 with id %d" % (f, other["name"], status, again, ids[f]))
    wait_verdicts(a, ids.values())
    rows = attempts()
    for f, i in ids.items():
        if rows[i][1] != 1:
            fail("%s (game %d) was claimed %d times, not once" % (f, i, rows[i][1]))
        answers = [request(s, "/api/games/%d" % i) for s in (a, b)]
        if answers[0] != answers[1]:
            fail("the servers answer game %d differently: %s" % (i, answers))
        game = answers[0][1]
        if game["status"] != "verified" or game["score"] != claimed[f]["score"]:
            fail("%s ended %s, not verified with its score %d" % (f, game, claimed[f]["score"]))
    tables = {(claimed[f]["ship"], claimed[f]["lives"]) for f in goldens}
    for ship, life in sorted(tables):
        path = "/api/board?ship=%s&life=%d&limit=50" % (ship, life)
        answers = [request(s, path) for s in (a, b)]
        if answers[0] != answers[1] or answers[0][0] != 200:
            fail("the servers answer %s differently: %s" % (path, answers))
        listed = {e["id"] for e in answers[0][1]["entries"]}
        expected = {i for f, i in ids.items() if (claimed[f]["ship"], claimed[f]["lives"]) == (ship, life)}
        if claimed[longest]["ship"] == ship and claimed[longest]["lives"] == life:
            expected.add(killed_id)
        if listed != expected:
            fail("%s lists %s, not %s" % (path, sorted(listed), sorted(expected)))
    # The database lost: every answer that needs it is a 503 with a sentence that names
    # nothing of it; once it is back, the same servers answer and take games again.
    cluster = [os.path.join(source_dir, "tests", "board", "pg_cluster.sh"), os.environ["VARNEL_TEST_PG_DIR"]]
    subprocess.run([cluster[0], "halt", cluster[1]], check=True)
    for s in (a, b):
        for path, body in (("/api/health", None), ("/api/board?ship=A&life=9", None), ("/api/games?name=lost", b"x")):
            status, answer = request(s, path, body)
            if status != 503 or answer.get("error") != "the database cannot be reached; try again later":
                fail("with the database lost, %s on %s got %d %s" % (path, s["name"], status, answer))
    subprocess.run([cluster[0], "resume", cluster[1]], check=True)
    for s in (a, b):
        status, answer = request(s, "/api/health")
        if status != 200:
            fail("the database is back, but %s's health is %d %s" % (s["name"], status, answer))
    # A submission goes through the store's insert again: these bytes are known, so a 409.
    status, answer = submit(b, files[longest], "back")
    if status != 409 or answer.get("id") != killed_id:
        fail("a known file sent after the database came back got %d %s" % (status, answer))
    split = {s["name"]: round(children_cpu(s), 2) for s in (a, b)}
    for s in (a, b):
        stop(s)
    print("pg_two_servers: %d games, each verified once by one of two servers sharing the database (their "
          "verifiers' processor seconds %s); the game of a server killed mid-game was claimed again after its "
          "lease and verified; both answer the same games and boards" % (len(ids) + 1, split))
finally:
    for s in servers:
        if s["proc"].poll() is None:
            s["proc"].kill()
            s["proc"].wait()
    subprocess.run(["rm", "-rf", work])
