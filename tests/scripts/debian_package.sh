#!/usr/bin/env bash
# The Debian package: cpack makes varnel_VERSION_ARCH.deb with the control fields
# and files a Debian game has; lintian finds no error or warning in it (nor, in a hardened
# build, a binary built or stripped otherwise than Debian's), and its desktop entry,
# metainfo and manual page pass their validators. Then it is installed with apt-get
# in a throwaway root (an overlay over this machine's own root, in a mount namespace
# of its own, so the machine is never touched), the installed game is started under
# Xvfb there until its title shows, and the package is purged, after which nothing
# but dpkg's and apt's own records may differ from before. Where no such root can be
# made, whatever stands in the way, the package is unpacked with dpkg-deb instead
# and the unpacked game started from there; the test says which it did.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$2" && pwd)
src=$(cd "$3" && pwd)
. "$src/tests/scripts/lib/package_test.sh"
work=$(mktemp -d)
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "debian_package: $*"; exit 1; }
need_tools cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate man Xvfb xwd convert

deb=$work/varnel_${version}_${arch}.deb
# The game's package only: the input library's two have a test of their own.
(cd "$build" && cpack -G DEB -B "$work" -D CPACK_COMPONENTS_ALL=varnel > "$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work")"

# Control fields: the package's own, and Depends as dpkg-shlibdeps found them.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = varnel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
for lib in 'libc6 (>= ' 'libsdl2-2.0-0 (>= ' 'libsdl2-ttf-2.0-0 (>= ' 'libstdc++6 (>= ' 'fonts-vlgothic'; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# Contents: the game and its data in /usr/lib/games/varnel, the link, and the rest.
# Listed under a UTF-8 locale, so that tar prints the names as they are, not escaped.
LC_ALL=C.UTF-8 dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' > "$work/contents"
for f in './usr/games/varnel -> ../lib/games/varnel/Varnel' ./usr/lib/games/varnel/Varnel \
         ./usr/lib/games/varnel/data/1.std ./usr/lib/games/varnel/data/1.bsd ./usr/lib/games/varnel/data/grf/logo.bmp \
         ./usr/lib/games/varnel/data/grf/bast/bast30.bmp ./usr/lib/games/varnel/shot.wav './usr/lib/games/varnel/仮.wav' \
         ./usr/share/applications/varnel.desktop ./usr/share/icons/hicolor/64x64/apps/varnel.png \
         ./usr/share/metainfo/org.orvindel.varnel.metainfo.xml ./usr/share/man/man6/varnel.6.gz \
         ./usr/share/doc/varnel/copyright ./usr/share/doc/varnel/changelog.gz; do
  grep -qxF -- "$f" "$work/contents" || fail "the package lacks $f"
done
if grep -v -e '^\./usr/' -e '^\./$' "$work/contents"; then fail "files outside /usr (above)"; fi
if grep -q -e BRASK -e varnel-sim -e varnel_tests "$work/contents"; then fail "the package holds more than the game"; fi

# lintian: no error and no warning; and among its information, no binary built without
# Debian's hardening or with the sections that dh_strip takes out.
mkdir -p "$work/lintian-tmp"  # its scratch files, in a folder of the test's
TMPDIR=$work/lintian-tmp lintian --display-info --fail-on error,warning "$deb" > "$work/lintian" 2>&1 ||
  { cat "$work/lintian"; fail "lintian reports errors or warnings"; }
if build_tags "$work/lintian" "$build"; then fail "lintian: not hardened or stripped as Debian's packages are (above)"; fi

# The validators, on the files as the package holds them.
dpkg-deb -x "$deb" "$work/unpacked"
appstreamcli validate --no-net "$work/unpacked/usr/share/metainfo/org.orvindel.varnel.metainfo.xml" > "$work/as" 2>&1 ||
  { cat "$work/as"; fail "appstreamcli validate fails"; }
desktop-file-validate "$work/unpacked/usr/share/applications/varnel.desktop" ||
  fail "desktop-file-validate fails"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/unpacked/usr/share/man/man6/varnel.6.gz" 2> "$work/man.err" > /dev/null
[ -s "$work/man.err" ] && fail "the manual page has errors: $(cat "$work/man.err")"

# Starts PROGRAM under Xvfb (scripts/lib/xvfb.sh at LIB) with its settings in CONFIG and its
# home and replays in a scratch folder, and waits until the title shows "Start" highlighted
# in pure red at x 256, y 250.
# Shared with the throwaway root, where it runs as a script of its own.
cat > "$work/title.sh" <<'EOF'
set -u
. "$1"
program=$2 config=$3 dir=$(mktemp -d)
start_Xvfb "$dir" || exit 1
HOME=$dir/home XDG_CONFIG_HOME=$config XDG_DATA_HOME=$dir/data SDL_AUDIODRIVER=dummy "$program" > "$dir/game.log" 2>&1 &
game=$!
shown=1
wait_for_title "$dir" && shown=0
[ "$shown" = 0 ] || { echo "the game did not reach its title:"; cat "$dir/game.log"; }
kill "$game" 2>/dev/null; wait "$game" 2>/dev/null
kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null
rm -rf "$dir"
exit "$shown"
EOF

# In the throwaway root (tests/scripts/lib/throwaway_root.sh): installed with apt-get,
# started to its title, purged.
cat > "$work/body.sh" <<'EOF'
set -u
mkdir -p "$root_dir/tmp/varnel-test"
cp "$deb" "$work/title.sh" "$src/scripts/lib/xvfb.sh" "$root_dir/tmp/varnel-test/" || in_root_fail "cannot copy into the root"
in_root apt-get install -y "/tmp/varnel-test/$(basename "$deb")" > "$work/apt-install.log" 2>&1 ||
  in_root_fail "apt-get install failed" "$work/apt-install.log"
grep -q 'Setting up varnel' "$work/apt-install.log" || in_root_fail "apt-get did not set the package up"
[ -x "$root_dir/usr/games/varnel" ] && [ -f "$root_dir/usr/lib/games/varnel/data/1.std" ] ||
  in_root_fail "after apt-get install the game is not in /usr/games and /usr/lib/games/varnel"
in_root bash /tmp/varnel-test/title.sh /tmp/varnel-test/xvfb.sh /usr/games/varnel /tmp/varnel-test/config \
  > "$work/title.log" 2>&1 || in_root_fail "the installed game did not show its title" "$work/title.log"
in_root apt-get purge -y varnel > "$work/apt-purge.log" 2>&1 || in_root_fail "apt-get purge failed" "$work/apt-purge.log"
in_root dpkg-query -W varnel > /dev/null 2>&1 && in_root_fail "the package is still installed after apt-get purge"
left_pattern='*varnel*'
exit 0
EOF
export deb src work
. "$src/tests/scripts/lib/throwaway_root.sh"

how=""
throwaway_root "$work" "$work/body.sh"; rc=$?
case $rc in
  0) root_unchanged "$work" || fail "in the throwaway root"
     how="installed with apt-get in a throwaway root, started to its title and purged" ;;
  90) echo "debian_package: no throwaway root can be made here: $(tail -n 1 "$work/root.err")" ;;
  *) cat "$work/root.err"; fail "in the throwaway root (status $rc)" ;;
esac
if [ -z "$how" ]; then
  # No root to install into: the unpacked package, started from its own folder.
  bash "$work/title.sh" "$src/scripts/lib/xvfb.sh" "$work/unpacked/usr/games/varnel" "$work/config" ||
    fail "the unpacked game did not show its title"
  how="unpacked with dpkg-deb (no throwaway root here) and started to its title"
fi
echo "debian_package: $(basename "$deb") $how; lintian and the validators pass"
