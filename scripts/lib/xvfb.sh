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

# screen_still FILE [WINDOW]: the window (the whole screen by default) into FILE once it
# has stayed the same for half a second. Returns 1 when it does not within 20 seconds.
screen_still() {
  local win=${2:-root} prev="$1.prev.png"
  import -window "$win" "$prev" 2>/dev/null
  for _ in $(seq 40); do
    sleep 0.5
    import -window "$win" "$1" 2>/dev/null
    [ "$(compare -metric AE "$1" "$prev" null: 2>&1)" = "0" ] && return 0
    cp "$1" "$prev"
  done
  return 1
}

# focus_other_window PROGRAM GEOMETRY: another X client's window (xlogo, xclock) in
# front, holding the keyboard focus. Sets other_pid and other (its window id); returns
# 1, saying why on standard error, when it shows no window or does not take the focus.
focus_other_window() {
  "$1" -geometry "$2" 2>/dev/null &
  other_pid=$!
  other=$(timeout 20 xdotool search --sync --onlyvisible --class "^$1\$" | head -n 1)
  [ -n "$other" ] || { echo "$1 showed no window" >&2; return 1; }
  xdotool windowfocus --sync "$other"
  [ "$(xdotool getwindowfocus)" = "$other" ] || { echo "the other window did not take the focus" >&2; return 1; }
}

# screen_shows FILE [WINDOW]: waits until the window (the whole screen by default) shows
# exactly the picture. Returns 1 when it does not within 20 seconds.
screen_shows() {
  local win=${2:-root} now="$1.now.png"
  for _ in $(seq 200); do
    import -window "$win" "$now" 2>/dev/null && [ "$(compare -metric AE "$now" "$1" null: 2>&1)" = "0" ] && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_title DIR: waits until the screen shows the title at 1x ("Start" highlighted
# in pure red at x 256, y 250), looking once a second and keeping the last look in
# DIR/crop.txt. Returns 1 when it does not within 60 seconds.
wait_for_title() {
  for _ in $(seq 60); do
    sleep 1
    xwd -root -silent -display "$DISPLAY" | convert xwd:- -crop 80x30+256+245 txt:- > "$1/crop.txt" 2>/dev/null || continue
    grep -q '#FF0000' "$1/crop.txt" && return 0
  done
  return 1
}
