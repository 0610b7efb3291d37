#!/usr/bin/env python3
"""board_api.py VARNEL_BOARD BOARD_FORGE REPLAYS: the score board's API on SQLite against a
real `varnel-board serve`, started on a free loopback port in a temporary folder (as an
unprivileged user when run as root, so that a file's permissions bind it) and stopped.

Each answer the API lists; a golden replay verified with its score; forged files (a raised
score with its checksum made good, a poisoned start state, a clock that never advances)
rejected and never on the board; and the faults: kill -9 of the server with games queued
or being verified, a verifier child killed mid-game, and the database made read-only."""
import http.client
import http.server
import json
import os
import pwd
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request
import zlib

BOARD, FORGE, REPLAYS = (os.path.abspath(a) for a in sys.argv[1:4])
GOLDEN = os.path.join(REPLAYS, "clear_A_8.replay")
# Its score, as tests/replays/record.sh measured it into the expectations beside the goldens.
GOLDEN_SCORE = int(next(line.split()[1] for line in open(os.path.join(REPLAYS, "expectations.txt"))
                        if line.split()[:1] == ["clear_A_8.score"]))
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAILED", what, flush=True)


tmp = tempfile.mkdtemp(prefix="board-api-")
# As root a file's mode binds nobody: the server then runs as the unprivileged "nobody".
as_user = []
if os.geteuid() == 0:
    nobody = pwd.getpwnam("nobody")
    as_user = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups", "--"]
    os.chown(tmp, nobody.pw_uid, nobody.pw_gid)
env = {"PATH": "/usr/bin:/bin", "HOME": tmp, "XDG_DATA_HOME": tmp + "/data", "XDG_CONFIG_HOME": tmp + "/config",
       "TMPDIR": tmp}
# A sanitizer build reads its options (the suppressions of third-party leaks) from these.
env.update({k: v for k, v in os.environ.items() if k in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS")})


class Server:
    def __init__(self, db, *args):
        self.log = open(os.path.join(tmp, "server.log"), "a")
        self.proc = subprocess.Popen(as_user + [BOARD, "serve", "--db", db, "--listen", "127.0.0.1:0", *args],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, cwd=tmp, text=True)
        line = self.proc.stderr.readline()
        self.log.write(line)
        m = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
        if not m:
            raise SystemExit("the server did not start: " + line + self.proc.stderr.read())
        self.url = "http://127.0.0.1:" + m.group(1)
        # The rest of its log goes on into the file (one line a request).
        self.copier = subprocess.Popen(["cat"], stdin=self.proc.stderr, stdout=self.log)

    def stop(self, sig=signal.SIGTERM):
        self.proc.send_signal(sig)
        self.proc.wait(timeout=30)
        self.copier.wait(timeout=30)

    def request(self, method, path, body=None, headers=None):
        req = urllib.request.Request(self.url + path, data=body, method=method, headers=headers or {})
        try:
            with urllib.request.urlopen(req, timeout=30) as r:
                return r.status, dict(r.headers), r.read()
        except urllib.error.HTTPError as e:
            return e.code, dict(e.headers), e.read()

    def submit(self, data, name="Ann"):
        status, headers, body = self.request("POST", "/api/games?name=" + urllib.parse.quote(name), data)
        return status, headers, json.loads(body) if body else None

    def game(self, gid):
        return json.loads(self.request("GET", "/api/games/%d" % gid)[2])

    def verdict(self, gid, seconds=60):
        end = time.time() + seconds
        while time.time() < end:
            g = self.game(gid)
            if g["status"] != "queued":
                return g
            time.sleep(0.1)
        return self.game(gid)


def read(path):
    return open(path, "rb").read()


def with_crc(b):
    return bytes(b[:-4]) + (zlib.crc32(bytes(b[:-4])) & 0xFFFFFFFF).to_bytes(4, "little")


def poisoned(data):
    """The start state's lifeSetting made 1e12, the checksum made good."""
    b = bytearray(data)
    checkpoints, state_size = struct.unpack_from("<I", b, 60)[0], struct.unpack_from("<I", b, 72)[0]
    pos = 76 + 8 * checkpoints
    while pos < 76 + 8 * checkpoints + state_size:
        n = b[pos]
        if b[pos + 1:pos + 1 + n] == b"lifeSetting":
            struct.pack_into("<d", b, pos + 1 + n, 1e12)
            return with_crc(b)
        pos += 1 + n + 8
    raise SystemExit("no lifeSetting in the start state")


def resealed(data, at, change):
    """The file with one field changed in place and its checksum made good."""
    b = bytearray(data)
    change(b, at)
    return with_crc(b)


def other_rules(data):
    """Recorded, it says, under the next rules version: it plays all the same."""
    return resealed(data, 12, lambda b, at: struct.pack_into("<I", b, at, struct.unpack_from("<I", b, at)[0] + 1))


def first_checkpoint_changed(data):
    """Its first checkpoint (after frame 60) changed, under another rules version: it departs there."""
    b = bytearray(other_rules(data))
    b[76] ^= 1
    return with_crc(b)


def forged(mode):
    out = os.path.join(tmp, mode + ".replay")
    subprocess.run([FORGE, mode, GOLDEN, out], check=True)
    return read(out)


def ended_early():
    """A game whose window closed 1500 frames into the stage, recorded by the harness, and the
    same file claiming 1000 points more: such a game never returns to the title, where the
    playback compares the score of a game played to its end."""
    sim = os.path.join(os.path.dirname(BOARD), "varnel-sim")
    scn = os.path.join(tmp, "closed.scn")
    open(scn, "w").write("wait screen title\nwait flips 2\ndown Z\nwait screen stage\nwait flips 1500\nclose\n")
    folder = os.path.join(tmp, "closed-replays")
    subprocess.run([sim, "--scenario", scn, "--out", os.path.join(tmp, "closed"), "--replays", folder], env=env,
                   check=True, capture_output=True)
    honest = os.path.join(folder, os.listdir(folder)[0])
    raised = os.path.join(tmp, "closed-raised.replay")
    subprocess.run([FORGE, "score", honest, raised], check=True)
    return read(honest), read(raised)


def on_board(server, gid, ship="A", life=9):
    entries = json.loads(server.request("GET", "/api/board?ship=%s&life=%d&limit=100" % (ship, life))[2])["entries"]
    return any(e["id"] == gid for e in entries)


try:
    db = os.path.join(tmp, "board.sqlite3")
    golden = read(GOLDEN)

    # --- every answer of the API, and what a verified game looks like ---------------------------
    s = Server(db, "--verifiers", "2", "--per-minute", "1000")
    for name, why in [("", "missing"), ("x" * 25, "25 characters"), ("a\x01b", "a control character"),
                      ("a\u202eb", "a bidirectional override"), ("a\u2067b", "an isolate"), ("   ", "only spaces")]:
        status, _, body = s.submit(golden, name)
        check(status == 400 and "error" in body, "a name with %s: %s %s" % (why, status, body))
    status, _, body = s.request("POST", "/api/games", golden)
    check(status == 400, "no name at all: %s" % status)
    status, headers, body = s.request("POST", "/api/games?name=Ann", b"\0" * (300 << 10))
    check(status == 413 and json.loads(body)["error"], "a 300 KiB body: %s %s" % (status, body))
    for data, what in [(golden[:len(golden) // 2], "a cut-short file"), (b"not a replay", "junk")]:
        status, _, body = s.submit(data)
        check(status == 422 and body["error"], "%s: %s %s" % (what, status, body))

    markup = "<b>Ann</b>&amp;"
    status, headers, body = s.submit(golden, markup)
    check(status == 202 and body["status"] == "queued", "the golden replay: %s %s" % (status, body))
    gid = body["id"]
    check(headers.get("X-Content-Type-Options") == "nosniff" and "json" in headers.get("Content-Type", ""),
          "the API's headers: %s" % headers)
    g = s.verdict(gid)
    check(g["status"] == "verified" and g["score"] == GOLDEN_SCORE, "the golden replay's verdict: %s" % g)
    check(g["name"] == markup, "a name with markup comes back as the same text: %r" % g["name"])
    check(g["ship"] == "A" and g["cleared"] is True and g["frames"] > 0 and "reason" not in g, "its fields: %s" % g)
    check(on_board(s, gid), "the verified game is on its table")
    status, _, body = s.submit(golden, "Bob")
    check(status == 409 and body["id"] == gid, "the same bytes again: %s %s" % (status, body))
    status, headers, body = s.request("GET", "/api/games/%d/replay" % gid)
    check(status == 200 and body == golden and headers.get("Content-Type") == "application/octet-stream" and
          headers.get("X-Content-Type-Options") == "nosniff" and "attachment" in headers.get("Content-Disposition", ""),
          "the replay's bytes: %s %s" % (status, headers))
    status, _, body = s.request("GET", "/api/games/999999")
    check(status == 404 and json.loads(body)["error"], "an unknown game: %s" % status)
    status, _, body = s.request("GET", "/api/board")
    b = json.loads(body)
    check(status == 200 and b["ship"] == "A" and b["life"] == 4, "the default table: %s" % b)
    for query in ["ship=C", "life=four", "limit=0", "limit=101"]:
        status, _, body = s.request("GET", "/api/board?" + query)
        check(status == 400 and json.loads(body)["error"], "a table of %s: %s" % (query, status))
    status, _, body = s.request("GET", "/api/board?ship=B&life=0")
    check(status == 200 and json.loads(body)["life"] == 0, "the table of lives setting 0: %s %s" % (status, body))
    status, _, body = s.request("GET", "/api/health")
    check(status == 200 and json.loads(body) == {"ok": True, "queued": 0}, "health: %s" % body)

    # --- what never reaches the board ---------------------------------------------------------------
    honest, raised = ended_early()
    status, _, body = s.submit(honest, "Early")
    g = s.verdict(body["id"]) if status == 202 else body
    check(g.get("status") == "verified" and g.get("score") == 0, "a game that ended early is verified: %s" % g)
    # A replay of another rules version that plays exactly counts; one that departs does not.
    status, _, body = s.submit(other_rules(golden), "Rule")
    g = s.verdict(body["id"], 120) if status == 202 else body
    check(g.get("status") == "verified" and g.get("score") == GOLDEN_SCORE,
          "a replay of other rules that plays exactly is verified: %s" % g)
    for data, what, reason in [(forged("score"), "a raised score", "score"),
                               (first_checkpoint_changed(golden), "another rules version's departing replay",
                                "departs at frame 60"),
                               (raised, "a raised score on a game that ended early", "the final score is 0"),
                               (poisoned(golden), "a poisoned start state", "lifeSetting"),
                               (forged("stopclock"), "a clock that never advances", "departs at frame")]:
        status, _, body = s.submit(data, "Eve")
        check(status == 202, "%s is taken to be played: %s %s" % (what, status, body))
        if status != 202:
            continue
        g = s.verdict(body["id"], 120)
        check(g["status"] == "rejected" and reason in g.get("reason", "") and "score" not in g,
              "%s is rejected: %s" % (what, g))
        check(not on_board(s, body["id"]), "%s is not on the board" % what)
    s.stop()

    # --- limits: the rate, the queue, the database that cannot be written -----------------------------
    others = [read(os.path.join(REPLAYS, f)) for f in sorted(os.listdir(REPLAYS)) if f.endswith(".replay")]
    s = Server(os.path.join(tmp, "limits.sqlite3"), "--verifiers", "0", "--per-minute", "3", "--queue-limit", "2")
    answers = [s.submit(d) for d in others[:4]]
    check([a[0] for a in answers] == [202, 202, 503, 429], "the queue and the rate: %s" % [a[0] for a in answers])
    check(answers[2][1].get("Retry-After") and answers[3][1].get("Retry-After"), "Retry-After on 503 and 429")
    s.stop()
    # Behind a proxy each client has its own count: the proxy's last X-Forwarded-For entry.
    s = Server(os.path.join(tmp, "proxy.sqlite3"), "--verifiers", "0", "--per-minute", "1",
               "--forwarded-by", "127.0.0.1")
    sent = [s.request("POST", "/api/games?name=P", d, {"X-Forwarded-For": "10.0.0.9, " + client})[0]
            for d, client in zip(others[:3], ["192.0.2.1", "192.0.2.2", "192.0.2.1"])]
    check(sent == [202, 202, 429], "the rate counted by the proxy's client address: %s" % sent)
    # A proxy that adds a header line of its own after the client's: its line counts (192.0.2.1 has
    # sent its one), not the client's (192.0.2.3 would be fresh).
    c = http.client.HTTPConnection(s.url[len("http://"):], timeout=30)
    c.putrequest("POST", "/api/games?name=P")
    c.putheader("X-Forwarded-For", "192.0.2.3")
    c.putheader("X-Forwarded-For", "192.0.2.1")
    c.putheader("Content-Length", str(len(others[3])))
    c.endheaders(others[3])
    status = c.getresponse().status
    c.close()
    check(status == 429, "the proxy's own X-Forwarded-For line counts: %d" % status)
    s.stop()

    ro_db = os.path.join(tmp, "ro.sqlite3")
    s = Server(ro_db, "--verifiers", "0")
    kept = s.submit(others[0])[2]["id"]
    os.chmod(ro_db, 0o444)
    status, headers, body = s.submit(others[1])
    check(status == 503 and body["error"] and headers.get("Retry-After") and
          headers.get("X-Content-Type-Options") == "nosniff", "a read-only database: %s %s %s" % (status, body, headers))
    check(s.game(kept)["status"] == "queued", "a read-only database still answers reads")
    os.chmod(ro_db, 0o644)
    status, _, body = s.submit(others[1])
    check(status == 202, "writable again, it takes submissions: %s %s" % (status, body))
    s.stop()
    s = Server(ro_db, "--verifiers", "2")
    check(all(s.verdict(i)["status"] == "verified" for i in (kept, body["id"])), "nothing was lost")
    s.stop()

    # --- kill -9 with games queued and being verified, then a restart ----------------------------------
    k_db = os.path.join(tmp, "kill.sqlite3")
    s = Server(k_db, "--verifiers", "1", "--lease", "2")
    ids = [s.submit(d)[2]["id"] for d in others]
    time.sleep(0.2)  # one is being verified
    s.stop(signal.SIGKILL)
    s = Server(k_db, "--verifiers", "2", "--lease", "2")
    verdicts = [s.verdict(i, 120)["status"] for i in ids]
    check(verdicts == ["verified"] * len(ids), "after kill -9 every accepted game reaches its verdict: %s" % verdicts)
    s.stop()
    left = [f for f in os.listdir(tmp) if f.startswith("varnel-board-verify-")]
    check(not left, "the killed server's verifier folders are removed at the restart: %s" % left)

    # --- a verifier child killed mid-game: played again -----------------------------------------------
    c_db = os.path.join(tmp, "child.sqlite3")
    s = Server(c_db, "--verifiers", "1")
    gid = s.submit(read(os.path.join(REPLAYS, "continue_B_16.replay")))[2]["id"]
    killed = False
    end = time.time() + 30
    while not killed and time.time() < end:
        for task in os.listdir("/proc/%d/task" % s.proc.pid):
            for child in open("/proc/%d/task/%s/children" % (s.proc.pid, task)).read().split():
                os.kill(int(child), signal.SIGKILL)
                killed = True
        time.sleep(0.002)
    check(killed, "a verifier child was seen")
    g = s.verdict(gid)
    check(g["status"] == "verified", "a game whose verifier was killed is played again: %s" % g)
    s.stop()
    # --- the subcommands: submit (a file, best), list, remove; --help and a wrong argument ------------
    cli_db = os.path.join(tmp, "cli.sqlite3")
    s = Server(cli_db, "--verifiers", "2", "--site", os.path.join(REPLAYS, "..", "..", "web"))
    status, headers, body = s.request("GET", "/index.html")
    policy = headers.get("Content-Security-Policy", "")
    check(status == 200 and headers.get("Content-Type", "").startswith("text/html") and
          "'wasm-unsafe-eval'" in policy and "'sha256-" in policy and "frame-ancestors 'none'" in policy and
          headers.get("X-Content-Type-Options") == "nosniff", "the site's headers: %s %s" % (status, headers))
    kept = os.path.join(tmp, "data", "Orvindel", "Varnel", "replays")
    os.makedirs(kept)
    shutil.copy(os.path.join(REPLAYS, "pad_A_8.replay"), os.path.join(kept, "2026-12-19_00-00-00_A_0000000.replay"))
    run = lambda *a: subprocess.run([BOARD, *a], env=env, capture_output=True, text=True, timeout=120)
    r = run("submit", os.path.join(REPLAYS, "clear_A_16.replay"), "--to", s.url, "--name", "Cli")
    check(r.returncode == 0 and re.search(r"^game \d+: verified, score %d$" % GOLDEN_SCORE, r.stdout, re.M),
          "submit FILE prints the verdict: %s %s" % (r.stdout, r.stderr))
    r = run("submit", "best", "--to", s.url, "--name", "Cli")
    check(r.returncode == 0 and "verified" in r.stdout, "submit best: %s %s" % (r.stdout, r.stderr))
    r = run("submit", os.path.join(tmp, "score.replay"), "--to", s.url, "--name", "Cli")
    check(r.returncode == 1 and "rejected" in r.stdout, "submit prints a rejection: %s %s" % (r.stdout, r.stderr))
    s.stop()
    # A board is another party: submit neither dies on an answer of the wrong type nor passes
    # a terminal's control sequence through to the screen.
    answers = [{"status": "verified", "score": "lots"}, {"status": "rejected", "reason": "\x1b[2Jgone"}]

    class FakeBoard(http.server.BaseHTTPRequestHandler):
        def answer(self, status, body):
            data = json.dumps(body).encode()
            self.send_response(status)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_POST(self):
            self.rfile.read(int(self.headers["Content-Length"]))
            self.answer(202, {"id": 7, "status": "queued"})

        def do_GET(self):
            self.answer(200, answers.pop(0) if len(answers) > 1 else answers[0])

        def log_message(self, *a):
            pass

    fake = http.server.HTTPServer(("127.0.0.1", 0), FakeBoard)
    threading.Thread(target=fake.serve_forever, daemon=True).start()
    r = run("submit", os.path.join(REPLAYS, "clear_A_16.replay"), "--to", "http://127.0.0.1:%d" % fake.server_port,
            "--name", "Cli")
    fake.shutdown()
    check(r.returncode == 1 and "game 7: rejected: ?[2Jgone" in r.stdout and "\x1b" not in r.stdout + r.stderr,
          "submit takes a board's answer as untrusted: %d %r %r" % (r.returncode, r.stdout, r.stderr))
    r = run("list", "--db", cli_db, "--ship", "A")
    check(r.returncode == 0 and r.stdout.count("Cli") == 3 and "verified" in r.stdout, "list: %s" % r.stdout)
    r = run("remove", "1", "--db", cli_db)
    check(r.returncode == 0 and run("list", "--db", cli_db).stdout.count("Cli") == 2, "remove: %s" % r.stderr)
    for args in [["serve", "--listen", "nowhere"], ["serve", "--verifiers", "many"], ["submit", "x", "--to", s.url],
                 ["list", "--ship", "C"], ["remove", "one"], ["dance"]]:
        r = run(*args)
        check(r.returncode == 2 and r.stderr.startswith("varnel-board"), "%s: status %d, %s" % (args, r.returncode, r.stderr))
    for command in ["serve", "submit", "list", "remove"]:
        r = run(command, "--help")
        check(r.returncode == 0 and r.stdout.startswith("usage: varnel-board " + command), "%s --help" % command)

    log = open(os.path.join(tmp, "server.log")).read()
    check(re.search(r"^POST /api/games 202 [0-9.]+ ms$", log, re.M), "one log line a request")
    requests = [l for l in log.splitlines() if not l.startswith("varnel-board: listening on")]
    check(not [l for l in requests if "Ann" in l or "127.0.0.1" in l], "no name or address in the log")
finally:
    if failures:
        print(open(os.path.join(tmp, "server.log")).read()[-4000:])
    shutil.rmtree(tmp, ignore_errors=True)

print("board_api: %s" % ("passed" if not failures else "%d failed" % len(failures)))
sys.exit(1 if failures else 0)
