#!/usr/bin/env bash
# xvfb_smoke.sh PROGRAMDIR BUILDDIR SOURCEDIR
# The real Varnel under a virtual X server: it opens full screen, shows the logo
# exactly as the harness's logo frame (at 1x, and at 2x letterboxed on a larger
# screen), Alt+Enter switches to a 2x window and back, and a close (SIGTERM) runs
# the shutdown, which writes the settings and ends with status 0. Without any
# display it ends with the error report instead of running unseen. Keys typed into
# another window never reach the game; typed into its own, they do.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/need_tools.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
prog=$1
tmp=$(mktemp -d)
own_folders "$tmp"
stop_game_at_exit "$tmp"
fail() { echo "xvfb_smoke: $*"; exit 1; }

need_tools Xvfb xdotool compare import

# The game loads its pictures from its own folder. Without generated assets, use a
# folder of our own holding a copy of the game and a logo made here.
folder=$prog
if [ ! -f "$prog/data/grf/logo.bmp" ]; then
  folder=$tmp/program
  mkdir -p "$folder/data/grf"
  cp "$prog/Varnel" "$prog/varnel-sim" "$folder/"
  convert -size 640x480 gradient:'#2040a0-#e0a020' -fill white -draw 'rectangle 100,100 540,380' \
    -fill '#c01010' -draw 'circle 320,240 320,140' BMP3:"$folder/data/grf/logo.bmp" || fail "cannot make a logo"
fi

# The harness's logo frame (the logo screen shows one frame and then polls).
printf 'wait screen logo\nwait ms 100\nshot logo.png\n' > "$tmp/logo.scn"
"$folder/varnel-sim" --scenario "$tmp/logo.scn" --out "$tmp/sim" --program-folder "$folder" \
  || fail "varnel-sim could not show the logo"

# Starts a private X server of this size at depth 24 (-displayfd picks a free display,
# so parallel tests do not collide) and the game on it, with the options after the
# size; sets DISPLAY, wid, game_pid.
start_game() {
  start_Xvfb "$tmp" "$1" || fail "no X server"
  export XDG_CONFIG_HOME=$tmp/config-$1
  export SDL_AUDIODRIVER=dummy
  "$folder/Varnel" "${@:2}" >"$tmp/game.log" 2>&1 &
  game_pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Varnel$' | head -n 1)
  [ -n "$wid" ] || fail "no Varnel window appeared: $(cat "$tmp/game.log")"
}

# The window covers the whole screen.
expect_geometry() {
  local g
  for _ in $(seq 50); do
    g=$(xdotool getwindowgeometry "$wid")
    echo "$g" | grep -q "Position: $1" && echo "$g" | grep -q "Geometry: $2" && return 0
    sleep 0.1
  done
  fail "$3: the window is at $(echo "$g" | tr '\n' ' ')"
}

# The screen shows the expected picture pixel for pixel while the logo is up (5 seconds).
expect_screen() {
  local diff=""
  for _ in $(seq 60); do
    if import -window root "$tmp/screen.png" 2>/dev/null; then
      diff=$(compare -metric AE "$tmp/screen.png" "$1" null: 2>&1)
      [ "$diff" = "0" ] && return 0
    fi
    sleep 0.1
  done
  fail "$2: the screen never matched (last difference: $diff pixels)"
}

# Closing runs the shutdown: settings written, status 0.
close_game() {
  local status=""
  kill -TERM "$game_pid"
  for _ in $(seq 100); do
    if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; status=$?; break; fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "Varnel did not end after the close"
  game_pid=""
  [ "$status" = 0 ] || fail "Varnel ended with status $status: $(cat "$tmp/game.log")"
  grep -q '^bit=8$' "$XDG_CONFIG_HOME/Orvindel/settings.ini" 2>/dev/null || fail "the shutdown wrote no settings"
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

# No display at all: the error report (on standard error, as no box can open), status 2, nothing saved.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_CONFIG_HOME="$tmp/config-none" SDL_AUDIODRIVER=dummy \
  timeout 20 "$folder/Varnel" >"$tmp/none.log" 2>&1
status=$?
[ "$status" = 2 ] || fail "without a display Varnel ended with status $status: $(cat "$tmp/none.log")"
grep -q "cannot open the display" "$tmp/none.log" || fail "without a display: $(cat "$tmp/none.log")"
[ ! -e "$tmp/config-none" ] || fail "without a display the settings were written"

# A screen of the game's own size: the picture at 1x.
start_game 640x480
expect_geometry 0,0 640x480 "full screen"
expect_screen "$tmp/sim/logo.png" "1x"
# Alt+Enter: a window of twice the size, and back to full screen.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --window "$wid" alt+Return
expect_geometry "" 1280x960 "Alt+Enter"
xdotool key --window "$wid" alt+Return
expect_geometry 0,0 640x480 "Alt+Enter again"
close_game

# A larger screen: the largest whole factor that fits (2), centred, black around it.
convert "$tmp/sim/logo.png" -scale 200% -background black -gravity center -extent 1600x1000 "$tmp/logo2x.png"
start_game 1600x1000
expect_geometry 0,0 1600x1000 "full screen on 1600 x 1000"
expect_screen "$tmp/logo2x.png" "2x, letterboxed"
close_game

# --window: the game starts in the 2x window, and Alt+Enter takes it to full screen.
start_game 1600x1000 --window
expect_geometry "" 1280x960 "--window"
# The game hears only its own window's keys. On the title (reached when the logo's time
# is up), "Start" shows in pure red at 256,250 of the picture, 672,520 of this screen.
# With another program's window in front, Down leaves it there; with the focus back in
# the game's window, Down moves the red to "Option", 50 pixels lower.
red_at() {
  import -window root "$tmp/title.png" 2>/dev/null && convert "$tmp/title.png" -crop "160x40+672+$1" txt:- > "$tmp/title.txt" &&
    grep -q '#FF0000' "$tmp/title.txt"
}
wait_red_at() {
  for _ in $(seq "${2:-100}"); do red_at "$1" && return 0; sleep 0.1; done
  return 1
}
wait_red_at 510 || fail "the title did not show after the logo"
focus_other_window xlogo 100x100+1460+0 || fail "no other window in front"
xdotool keydown Down; sleep 0.1; xdotool keyup Down
wait_red_at 610 10 && fail "Down typed into another window moved the game's title to Option"
[ "$(xdotool getwindowfocus)" = "$other" ] || fail "the focus left the other window"
kill "$other_pid"; wait "$other_pid" 2>/dev/null
red_at 510 || fail "Start is no longer highlighted after Down was typed into another window"
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool keydown Down; sleep 0.1; xdotool keyup Down
wait_red_at 610 || fail "Down typed into the game's own window did not reach it"
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --window "$wid" alt+Return
expect_geometry 0,0 1600x1000 "Alt+Enter after --window"
close_game
echo "xvfb_smoke: passed"
