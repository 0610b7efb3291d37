#!/usr/bin/env bash
# Installs into a temporary prefix, starts the installed game under Xvfb until
# its title shows, ends it, then removes every installed file and checks that
# nothing is left behind in the prefix.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
build=$2
work=$(mktemp -d)
own_folders "$work"
prefix=$work/prefix
xpid=""; gpid=""
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
manifest=$build/install_manifest.txt
for f in bin/varnel lib/varnel/Varnel lib/varnel/data/grf/logo.bmp lib/varnel/data/1.std \
         lib/varnel/shot.wav share/applications/varnel.desktop share/icons/hicolor/64x64/apps/varnel.png \
         share/metainfo/org.orvindel.varnel.metainfo.xml share/man/man6/varnel.6.gz; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The Debian package's own layout is its component's alone.
for f in games lib/games share/doc/varnel; do
  [ ! -e "$prefix/$f" ] || { echo "a plain install made $f, which only the Debian package has"; exit 1; }
done
[ -L "$prefix/bin/varnel" ] || { echo "bin/varnel is not a link"; exit 1; }

# A display of its own, depth 24; the game's settings go to a folder of the test's (own_folders above).
start_Xvfb "$work"
xpid=$xvfb_pid
export SDL_AUDIODRIVER=dummy
(cd "$work" && "$prefix/bin/varnel" > "$work/game.log" 2>&1) &
gpid=$!

wait_for_title "$work" || { echo "the installed game did not reach its title"; cat "$work/game.log"; exit 1; }
kill "$gpid"; wait "$gpid" 2>/dev/null || true; gpid=""

# Uninstall: remove what the manifest lists, then the folders that are left empty.
xargs -d '\n' rm -f < "$manifest"
find "$prefix" -depth -type d -empty -delete
if [ -e "$prefix" ]; then
  echo "left behind after removing the installed files:"; find "$prefix"; exit 1
fi
echo "install, start and removal ok"
