#!/usr/bin/env bash
# xvfb_smoke.sh PROGRAMDIR BUILDDIR SOURCEDIR
# The real Varnel under a virtual X server: it opens full screen, shows the logo
# exactly as the harness's logo frame, and a close (SIGTERM) runs the shutdown,
# which writes the settings and ends with status 0.
set -u
prog=$1
tmp=$(mktemp -d)
xvfb_pid=""; game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "xvfb_smoke: $*"; exit 1; }

for tool in Xvfb xdotool compare import; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done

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

# A private X server at depth 24; -displayfd picks a free display, so parallel tests do not collide.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=:$(head -n 1 "$tmp/display")
export XDG_CONFIG_HOME=$tmp/config
export SDL_AUDIODRIVER=dummy

"$folder/Varnel" >"$tmp/game.log" 2>&1 &
game_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Varnel$' | head -n 1)
[ -n "$wid" ] || fail "no Varnel window appeared: $(cat "$tmp/game.log")"
geometry=$(xdotool getwindowgeometry "$wid")
echo "$geometry" | grep -q 'Position: 0,0' || fail "the window is not at the screen's corner: $geometry"
echo "$geometry" | grep -q 'Geometry: 640x480' || fail "the window does not fill the screen: $geometry"

# The logo shows for 5 seconds; it must appear pixel for pixel as the harness shows it.
matched=no
for _ in $(seq 60); do
  import -window root "$tmp/screen.png" 2>/dev/null || { sleep 0.1; continue; }
  diff=$(compare -metric AE "$tmp/screen.png" "$tmp/sim/logo.png" null: 2>&1)
  if [ "$diff" = "0" ]; then matched=yes; break; fi
  sleep 0.1
done
[ "$matched" = yes ] || fail "the screen never matched the harness's logo frame (last difference: $diff pixels)"

# Alt+Enter: a window of twice the size, and back to full screen.
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool key --window "$wid" alt+Return
for _ in $(seq 50); do
  xdotool getwindowgeometry "$wid" | grep -q 'Geometry: 1280x960' && break
  sleep 0.1
done
xdotool getwindowgeometry "$wid" | grep -q 'Geometry: 1280x960' || fail "Alt+Enter did not give a 2x window"
xdotool key --window "$wid" alt+Return
for _ in $(seq 50); do
  xdotool getwindowgeometry "$wid" | grep -q 'Geometry: 640x480' && break
  sleep 0.1
done
xdotool getwindowgeometry "$wid" | grep -q 'Geometry: 640x480' || fail "Alt+Enter did not return to full screen"

# Closing runs the shutdown: settings written, status 0.
kill -TERM "$game_pid"
status=""
for _ in $(seq 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then wait "$game_pid"; status=$?; break; fi
  sleep 0.1
done
game_pid_done=$game_pid; game_pid=""
[ -n "$status" ] || { kill "$game_pid_done"; fail "Varnel did not end after the close"; }
[ "$status" = 0 ] || fail "Varnel ended with status $status: $(cat "$tmp/game.log")"
[ -f "$XDG_CONFIG_HOME/Orvindel/settings.ini" ] || fail "the shutdown wrote no settings"
grep -q '^bit=8$' "$XDG_CONFIG_HOME/Orvindel/settings.ini" || fail "settings: $(cat "$XDG_CONFIG_HOME/Orvindel/settings.ini")"
echo "xvfb_smoke: passed"
