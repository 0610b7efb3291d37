# Sourced by the script tests that play a game in the real window, after
# scripts/lib/xvfb.sh and stop_game_at_exit, with prog (the program folder), tmp and
# fail set, and the private X server started.
#
# start_window_game LOG [ARGS...]: Varnel with its config and data folders under $tmp
# (DATA_HOME $tmp/data), waiting until it shows the harness's logo frame; sets game_pid
# and wid and gives the window the focus.
start_window_game() {
  local log=$1
  shift
  if [ ! -f "$tmp/logo/logo.png" ]; then
    printf 'wait screen logo\nwait ms 100\nshot logo.png\n' > "$tmp/logo.scn"
    "$prog/varnel-sim" --scenario "$tmp/logo.scn" --out "$tmp/logo" > /dev/null 2>&1 || fail "no logo from the harness"
  fi
  XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data "$@" > "$log" 2>&1 &
  game_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Varnel$' | head -n 1)
  [ -n "$wid" ] || fail "no Varnel window appeared: $(cat "$log")"
  xdotool windowfocus --sync "$wid" 2>/dev/null
  screen_shows "$tmp/logo/logo.png" "$wid" || fail "the game never showed its logo: $(cat "$log")"
}

# hold KEY SECONDS: a key held long enough for every loop that polls it to see it.
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

# window_still FILE: the game's window once it has stayed the same for half a second.
window_still() { screen_still "$1" "$wid" || fail "the game's window never stood still"; }

# to_the_pause FILE: from the logo into a game with ship A, four seconds of it, then the
# pause (where nothing moves, and Escape would end the game); its frame in FILE.
to_the_pause() {
  hold z 0.3  # the logo
  sleep 1
  hold z 0.3  # Start: the stage
  sleep 4
  hold v 0.3
  window_still "$1"
}

# pause_to_title: Escape in the pause, the results, and back to the title, where the
# game's replay is written.
pause_to_title() {
  hold Escape 0.3
  sleep 1
  hold z 1.5
  sleep 1
}

# close_window_game: a close (SIGTERM), as the window's close button gives; the status in $status.
close_window_game() {
  kill -TERM "$game_pid"
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$game_pid"
  status=$?
  game_pid=""
}
