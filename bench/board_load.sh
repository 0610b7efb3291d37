#!/usr/bin/env bash
# shellcheck disable=SC2154  # serve sets port_NAME and pid_NAME (printf -v)
# The score board's figures, on this machine only (127.0.0.1), each run bounded in requests
# and time: board reads (requests a second, p50 and p99, at 1, 16 and 64 connections, and
# paced at 1,000 a second), submissions accepted a second, verification throughput (game
# seconds verified per processor second of the server and its verifier children), the
# server's memory with 100,000 stored games and the bytes a game takes; first on SQLite with
# one server, then on PostgreSQL (a throwaway cluster, tests/board/pg_cluster.sh) with two
# servers sharing it.
#
#   bench/board_load.sh BUILD_DIR [VERIFIERS]
#
# BUILD_DIR holds bin/varnel-board, bin/varnel-sim and bin/board_load, and the program
# folder the build made (BUILD_DIR/bin too). VERIFIERS (default 4) is each server's count.
# Takes about four minutes. The games are copies of tests/replays/clear_A_16.replay (a
# cleared stage) with their dates moved, so that none is a duplicate.
set -uo pipefail
build=$(cd "${1:?usage: board_load.sh BUILD_DIR [VERIFIERS]}" && pwd)
verifiers=${2:-4}
src=$(cd "$(dirname "$0")/.." && pwd)
board=$build/bin/varnel-board
load=$build/bin/board_load
program=$build/bin
replay=$src/tests/replays/clear_A_16.replay
stored=100000
for f in "$board" "$build/bin/varnel-sim" "$load"; do [ -x "$f" ] || { echo "board_load: no $f (build it)" >&2; exit 2; }; done

work=$(mktemp -d)
chmod 711 "$work"  # the PostgreSQL cluster's user passes through to its folder
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  [ -d "$work/pg" ] && "$src/tests/board/pg_cluster.sh" stop "$work/pg"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The replay's game seconds (from its journal's clock) and frames.
read -r game_seconds frames < <(python3 -c '
import sys; sys.dont_write_bytecode = True; sys.path.insert(0, sys.argv[1]); import read_replays
r = read_replays.read(open(sys.argv[2], "rb").read()); print(r["seconds"], r["frames"])' "$src/tests/replays" "$replay")

# serve NAME DB VERIFIERS: starts a server on a free port; sets port_NAME and pid_NAME.
serve() {
  local name=$1 db=$2 n=$3 log=$work/$1.log
  HOME=$work XDG_DATA_HOME=$work XDG_CONFIG_HOME=$work "$board" serve --db "$db" --listen 127.0.0.1:0 \
    --verifiers "$n" --program-folder "$program" --per-minute 1000000 --queue-limit 100000000 2>"$log" &
  local pid=$! port=""
  pids+=("$pid")
  for _ in $(seq 200); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$port" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; echo "board_load: $name did not start" >&2; exit 1; }
    sleep 0.05
  done
  [ -n "$port" ] || { echo "board_load: $name did not start listening" >&2; exit 1; }
  printf -v "port_$name" %s "$port"
  printf -v "pid_$name" %s "$pid"
}
halt() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
# Processor seconds of a process and of the children it has waited for.
cpu() { awk -v tck="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); split($0, f, " "); print (f[12] + f[13] + f[14] + f[15]) / tck }' "/proc/$1/stat"; }
rss_mib() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
add() { python3 -c 'import sys; print(sum(float(a) for a in sys.argv[1:]))' "$@"; }
board_path='/api/board?ship=A&life=9&limit=10'

# The load programs started in the background (not the servers, which run on).
loads=()
wait_loads() {
  for p in "${loads[@]}"; do wait "$p"; done
  loads=()
}

# reads URL...: the reads at 1, 16 and 64 connections, every URL at once, then paced.
reads() {
  local c u
  for c in 1 16 64; do
    for u in "$@"; do "$load" reads "$u" "$board_path" "$c" 5 & loads+=($!); done
    wait_loads
  done
  for u in "$@"; do "$load" reads "$u" "$board_path" 16 10 $((1000 / $#)) & loads+=($!); done
  wait_loads
}

# verify NAME...: 40 games a server, sent at once, until every verdict; the throughput.
verify() {
  local before=() after=() name i=0 start end
  for name in "$@"; do local p="pid_$name"; before+=("$(cpu "${!p}")"); done
  start=$(date +%s.%N)
  for name in "$@"; do
    local port="port_$name"
    "$load" submit "http://127.0.0.1:${!port}" "$replay" 40 8 $((1000000 + i * 1000)) wait &
    loads+=($!)
    i=$((i + 1))
  done
  wait_loads
  end=$(date +%s.%N)
  for name in "$@"; do local p="pid_$name"; after+=("$(cpu "${!p}")"); done
  local used
  used=$(python3 -c 'import sys; n = len(sys.argv) // 2; print(sum(float(a) - float(b) for a, b in zip(sys.argv[1 + n:], sys.argv[1:1 + n])))' \
    "${before[@]}" "${after[@]}")
  python3 -c '
import sys
games, seconds, used, wall, frames = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
print("verification games=%d game_seconds=%.0f processor_seconds=%.2f wall_seconds=%.2f x_per_core_second=%.0f "
      "games_per_core_hour=%.0f" % (games, games * seconds, used, wall, games * seconds / used, games / used * 3600))
' $((40 * $#)) "$game_seconds" "$used" "$(python3 -c "print($end - $start)")" "$frames"
}

echo "# board_load on $(nproc) cores, $verifiers verifiers a server; games of $frames frames, ${game_seconds} s"

echo "## SQLite, one server"
# Submissions with no verifier, into a database of their own, so that the games verified
# next are only those counted.
serve s1 "$work/submitted.sqlite3" 0
"$load" submit "http://127.0.0.1:$port_s1" "$replay" 2000 16 0
halt "$pid_s1"
db=$work/board.sqlite3
serve s2 "$db" "$verifiers"
verify s2
halt "$pid_s2"
python3 - "$db" "$stored" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
have = db.execute("SELECT count(*) FROM games").fetchone()[0]
cols = "status, name, ship, life, depth, date, frames, cleared, header_score, score, reason, attempts, " \
       "submitted_at, verified_at, digest, bytes, worker, lease_until"
db.execute("WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < ?) "
           "INSERT INTO games (" + cols + ") SELECT 'verified', 'fill' || n, n % 2, g.life, g.depth, g.date + n, "
           "g.frames, g.cleared, g.header_score, g.header_score - n % 5000, '', 1, g.submitted_at, g.verified_at + n, "
           "'fill' || n, g.bytes, '', 0 FROM seq, (SELECT * FROM games WHERE status = 'verified' LIMIT 1) g",
           (int(sys.argv[2]) - have,))
db.commit()
db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
db.close()
EOF
serve s3 "$db" "$verifiers"
reads "http://127.0.0.1:$port_s3"
echo "memory games=$stored rss_mib=$(rss_mib "$pid_s3")"
halt "$pid_s3"
echo "storage games=$stored bytes_per_game=$(( $(stat -c %s "$db") / stored ))"

echo "## PostgreSQL, two servers"
uri=$("$src/tests/board/pg_cluster.sh" start "$work/pg") || exit 1
serve a "$uri" 0
serve b "$uri" 0
"$load" submit "http://127.0.0.1:$port_a" "$replay" 1000 8 3000000 & loads+=($!)
"$load" submit "http://127.0.0.1:$port_b" "$replay" 1000 8 4000000 & loads+=($!)
wait_loads
halt "$pid_a"; halt "$pid_b"
psql -qtAX "$uri" -c "DELETE FROM games" >/dev/null || exit 1
serve a "$uri" "$verifiers"
serve b "$uri" "$verifiers"
verify a b
psql -qtAX "$uri" -c "
INSERT INTO games (status, name, ship, life, depth, date, frames, cleared, header_score, score, reason, attempts,
                   submitted_at, verified_at, digest, bytes, worker, lease_until)
SELECT 'verified', 'fill' || n, n % 2, g.life, g.depth, g.date + n, g.frames, g.cleared, g.header_score,
       g.header_score - n % 5000, '', 1, g.submitted_at, g.verified_at + n, 'fill' || n, g.bytes, '', 0
FROM generate_series(1, $stored - (SELECT count(*) FROM games)) n,
     (SELECT * FROM games WHERE status = 'verified' LIMIT 1) g;" -c "VACUUM ANALYZE games" || exit 1
reads "http://127.0.0.1:$port_a" "http://127.0.0.1:$port_b"
echo "memory games=$stored rss_mib_a=$(rss_mib "$pid_a") rss_mib_b=$(rss_mib "$pid_b")"
echo "storage games=$stored bytes_per_game=$(psql -qtAX "$uri" -c "SELECT pg_total_relation_size('games') / count(*) FROM games")"
halt "$pid_a"; halt "$pid_b"
