#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the board's tests and its benchmark: Debian's server,
# initialised in a folder of its own, run as an unprivileged user, listening only on
# 127.0.0.1 at a free port of its own (its unix socket in the same folder), and removed after.
#
#   pg_cluster.sh start DIR     makes the cluster in DIR (which must not exist, and whose parent
#                               the server's user must be able to pass through), starts it and
#                               prints its URI (also kept in DIR/uri)
#                               (with PG_CLUSTER_WATCH=PID, a watcher stops and removes it
#                               once that process is gone, however it ended)
#   pg_cluster.sh stop DIR      stops it and removes DIR; safe to call twice
#   pg_cluster.sh halt DIR      stops the server, keeping the cluster (a database lost)
#   pg_cluster.sh resume DIR    starts it again, on the same port
#   pg_cluster.sh run CMD...    a cluster in a temp folder for CMD alone: CMD runs with
#                               VARNEL_TEST_PG_URI and VARNEL_TEST_PG_DIR set, and the cluster
#                               is stopped and removed however CMD ends, even when this script
#                               is killed
#
# Authentication is trust, for connections from 127.0.0.1 and the folder's socket only: the
# cluster holds nothing but test data, lives only as long as the test, and is reached by no
# other address. The server's user is `postgres` when the machine has it (Debian's server
# package makes it), else `nobody`; PG_CLUSTER_USER overrides that. As an ordinary user it
# runs as that user. PG_BIN names the server's binaries (default: the newest
# /usr/lib/postgresql/N/bin).
# Exits 77, ctest's "skipped", with a sentence on standard error when there is no server.
set -uo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

say() { echo "pg_cluster: $*" >&2; }

find_bin() {
  if [ -n "${PG_BIN:-}" ]; then echo "$PG_BIN"; return; fi
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  echo "${d:-/usr/lib/postgresql/15/bin}"
}
bin=$(find_bin)

# The unprivileged user the server runs as, and how to run a command as that user.
server_user() {
  if [ -n "${PG_CLUSTER_USER:-}" ]; then echo "$PG_CLUSTER_USER"
  elif [ "$(id -u)" -ne 0 ]; then id -un
  elif getent passwd postgres >/dev/null; then echo postgres
  else echo nobody; fi
}
as_server() {
  local user
  user=$(server_user)
  if [ "$user" = "$(id -un)" ]; then "$@"; return; fi
  setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --reset-env -- "$@"
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start() {
  local dir=$1 user port tries=0
  for tool in initdb pg_ctl createdb pg_isready; do
    [ -x "$bin/$tool" ] || { say "no PostgreSQL server here ($bin/$tool is missing; install Debian's postgresql)"; exit 77; }
  done
  [ -e "$dir" ] && { say "$dir already exists"; return 1; }
  mkdir -p "$dir" || return 1
  dir=$(cd "$dir" && pwd)
  user=$(server_user)
  chown "$user:$(id -g "$user")" "$dir" 2>/dev/null
  chmod 700 "$dir"
  # The server must reach the folder through its parents.
  as_server test -w "$dir" || { say "$user cannot write $dir: set TMPDIR to a folder it can reach"; return 1; }
  as_server "$bin/initdb" --pgdata="$dir/data" --username=varnel --auth=trust --encoding=UTF8 --locale=C \
    --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; say "initdb failed"; return 1; }
  printf '%s\n' '# Test data only, reached from this machine alone.' \
    'local all all trust' 'host all all 127.0.0.1/32 trust' | as_server tee "$dir/data/pg_hba.conf" >/dev/null
  # A port found free can be taken before the server binds it: try a few.
  while :; do
    port=$(free_port) || return 1
    printf '%s\n' "listen_addresses = '127.0.0.1'" "port = $port" "unix_socket_directories = '$dir'" \
      "max_connections = 200" "log_min_messages = warning" |
      as_server tee "$dir/data/postgresql.auto.conf" >/dev/null
    if as_server "$bin/pg_ctl" --pgdata="$dir/data" --log="$dir/server.log" --wait --timeout=60 start >/dev/null; then
      break
    fi
    tries=$((tries + 1))
    if [ "$tries" -ge 5 ]; then tail -n 20 "$dir/server.log" >&2; say "the server did not start"; return 1; fi
  done
  "$bin/createdb" --host=127.0.0.1 --port="$port" --username=varnel varnel_board ||
    { say "createdb failed"; return 1; }
  echo "postgresql://varnel@127.0.0.1:$port/varnel_board" | tee "$dir/uri"
  # The watcher is outside the caller's process group, so that killing the group leaves it.
  if [ -n "${PG_CLUSTER_WATCH:-}" ]; then
    setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; "$2" stop "$3"' \
      watcher "$PG_CLUSTER_WATCH" "$self" "$dir" </dev/null >/dev/null 2>&1 &
  fi
}

halt() {
  as_server "$bin/pg_ctl" --pgdata="$1/data" --mode=fast --wait --timeout=30 stop >/dev/null
}
resume() {
  as_server "$bin/pg_ctl" --pgdata="$1/data" --log="$1/server.log" --wait --timeout=60 start >/dev/null
}

stop() {
  local dir=$1
  [ -d "$dir" ] || return 0
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" --pgdata="$dir/data" --mode=fast --wait --timeout=30 stop >/dev/null 2>&1 ||
      as_server "$bin/pg_ctl" --pgdata="$dir/data" --mode=immediate --wait --timeout=30 stop >/dev/null 2>&1
  fi
  rm -rf "$dir"
}

run() {
  local rc uri
  run_dir=$(mktemp -d) || exit 1
  chmod 711 "$run_dir"  # the server's user passes through to its own folder
  run_dir=$run_dir/pg
  trap 'stop "$run_dir"; rmdir "$(dirname "$run_dir")" 2>/dev/null' EXIT
  trap 'exit 143' TERM INT HUP
  # Should this script be killed outright (a test's time-out), the watcher still stops the
  # server once this script is gone.
  uri=$(PG_CLUSTER_WATCH=$$ start "$run_dir")
  rc=$?
  [ "$rc" -eq 0 ] || exit "$rc"
  VARNEL_TEST_PG_URI=$uri VARNEL_TEST_PG_DIR=$run_dir "$@"
}

case "${1:-}" in
  start) [ $# -eq 2 ] || { say "usage: pg_cluster.sh start DIR"; exit 2; }; start "$2" ;;
  stop | halt | resume) [ $# -eq 2 ] || { say "usage: pg_cluster.sh $1 DIR"; exit 2; }; "$1" "$2" ;;
  run) [ $# -ge 2 ] || { say "usage: pg_cluster.sh run CMD..."; exit 2; }; shift; run "$@" ;;
  *) say "usage: pg_cluster.sh start DIR | stop DIR | halt DIR | resume DIR | run CMD..."; exit 2 ;;
esac
