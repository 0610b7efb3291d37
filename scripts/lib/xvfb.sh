# Sourced by the scripts that need an X server of their own.
#
# start_Xvfb DIR [WIDTHxHEIGHT]: starts a private server at depth 24 (640x480 unless
# given), without TCP; -displayfd picks a free display, so parallel runs do not
# collide. Sets xvfb_pid and exports DISPLAY. Returns 1, with the server's log on
# standard error, when it is not ready within 10 seconds. The caller kills xvfb_pid
# and waits for it: a server still shutting down removes its socket files, which
# may by then belong to the next server given the same display number.
start_Xvfb() {
  local dir=$1 size=${2:-640x480}
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$dir/display")"
}

# xvfb_session: a private server for the rest of the script: makes a scratch folder
# (xvfb_work), starts the server with it and, at exit, stops the server, waits for it
# and removes the folder. Returns 1 as start_Xvfb does.
xvfb_session() {
  xvfb_work=$(mktemp -d)
  xvfb_pid=""
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$xvfb_work"' EXIT
  start_Xvfb "$xvfb_work"
}

# stop_game_at_exit DIR: for a script that starts a server (xvfb_pid) and the game
# (game_pid) itself: at exit stops whichever runs, waits for them and removes DIR.
stop_game_at_exit() {
  game_scratch=$1
  xvfb_pid=""; game_pid=""
  trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$game_scratch"' EXIT
}
