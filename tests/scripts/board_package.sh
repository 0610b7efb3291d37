#!/usr/bin/env bash
# The score board's Debian package: cpack makes varnel-board_VERSION_ARCH.deb beside the
# game's, with the program and its harness in /usr/lib/games/varnel-board, the link in
# /usr/games, the manual page, the systemd unit and a Depends on the game of its version;
# lintian finds no error or warning in it, its manual page and its unit pass their checks.
# Then both packages are installed with apt-get in a throwaway root (tests/scripts/lib/
# throwaway_root.sh), the server is started there as the unit starts it, on a port of its own
# and as a user that owns nothing but the state folder (the unit's dynamic user), a golden
# replay is submitted with varnel-board submit and verified to its score, and the packages
# are purged, after which nothing but dpkg's and apt's records may differ. Where no such root
# can be made, the unpacked packages are run the same way; the test says which it did.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$2" && pwd)
src=$(cd "$3" && pwd)
. "$src/tests/scripts/lib/package_test.sh"
work=$(mktemp -d)
chmod 711 "$work"  # the server's user reaches its files in the unpacked packages
trap 'rm -rf "$work"' EXIT
fail() { echo "board_package: $*"; exit 1; }
need_tools cpack dpkg-deb lintian man setpriv python3 systemd-analyze readelf

deb=$work/varnel-board_${version}_${arch}.deb
game=$work/varnel_${version}_${arch}.deb
(cd "$build" && cpack -G DEB -B "$work" -D "CPACK_COMPONENTS_ALL=varnel;varnel-board" > "$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
[ -f "$deb" ] && [ -f "$game" ] || fail "cpack made no $(basename "$deb") and $(basename "$game"): $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = varnel-board ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[[ "$(field Depends)" == *"varnel (= $version)"* ]] || fail "Depends lacks the game of its version: $(field Depends)"
LC_ALL=C.UTF-8 dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' > "$work/contents"
for f in './usr/games/varnel-board -> ../lib/games/varnel-board/varnel-board' \
         ./usr/lib/games/varnel-board/varnel-board ./usr/lib/games/varnel-board/varnel-sim \
         ./usr/lib/systemd/system/varnel-board.service ./usr/share/man/man6/varnel-board.6.gz \
         ./usr/share/doc/varnel-board/copyright ./usr/share/doc/varnel-board/changelog.gz; do
  grep -qxF -- "$f" "$work/contents" || fail "the package lacks $f"
done
if grep -v -e '^\./usr/' -e '^\./$' "$work/contents"; then fail "files outside /usr (above)"; fi

# lintian: no error and no warning; and among its information, no binary built without
# Debian's hardening or with the sections that dh_strip takes out.
mkdir -p "$work/lintian-tmp"  # its scratch files, in a folder of the test's
TMPDIR=$work/lintian-tmp lintian --display-info --fail-on error,warning "$deb" > "$work/lintian" 2>&1 ||
  { cat "$work/lintian"; fail "lintian reports errors or warnings"; }
if build_tags "$work/lintian" "$build"; then fail "lintian: not hardened or stripped as Debian's packages are (above)"; fi
# Nothing else at all, information included, for a package of ours that is new (a build
# that is not hardened, the sanitizers', is held to the rest: build_tags said why).
if grep -E '^[EWIP]: ' "$work/lintian" | grep -v ': hardening-no-'; then fail "lintian reports the tags above"; fi
dpkg-deb -x "$game" "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/unpacked/usr/share/man/man6/varnel-board.6.gz" 2> "$work/man.err" > /dev/null
[ -s "$work/man.err" ] && fail "the manual page has errors: $(cat "$work/man.err")"
unit=$work/unpacked/usr/lib/systemd/system/varnel-board.service
# The unit's own checks, less the one that looks for its program, which is not installed here.
systemd-analyze verify --man=no "$unit" 2>&1 | grep -v "is not executable" > "$work/verify"
[ -s "$work/verify" ] && fail "systemd-analyze verify: $(cat "$work/verify")"
for key in DynamicUser=yes StateDirectory=varnel-board ProtectSystem=strict ProtectHome=yes PrivateTmp=yes \
           NoNewPrivileges=yes MemoryDenyWriteExecute=yes SystemCallFilter=@system-service; do
  grep -qx "$key" "$unit" || fail "the unit lacks $key"
done

# Runs the unit's command line as its dynamic user would: a user id the system has no name
# for, owning the state folder alone, with no new privileges, and in the throwaway root
# with the system read-only and a /tmp of its own; on a free port of its own in place of
# the unit's (as "systemctl edit" would set it). Submits the golden replay and
# expects its score. Shared with the throwaway root, where it runs as a script of its own.
# Arguments: UNIT REPLAY SCORE ROOT (the folder the packages' paths are under, "" in the root)
# [SUPPRESSIONS] (a sanitizer build's: the leaks of third-party libraries to overlook)
cat > "$work/serve.sh" <<'EOF'
set -u
unit=$1 replay=$2 score=$3 root=$4
sanitizers=()
dir=$(mktemp -d)
chmod 711 "$dir"
uid=61874  # in systemd's range for dynamic users
state=$root/var/lib/varnel-board
mkdir -p "$state" && chown "$uid:$uid" "$state" && chmod 700 "$state"
if [ -n "${5:-}" ]; then
  # In the state folder, which the server's private /tmp does not hide.
  cp "$5" "$state/lsan.supp" && chmod 644 "$state/lsan.supp"
  sanitizers=("LSAN_OPTIONS=suppressions=$state/lsan.supp:print_suppressions=0")
fi
cmd=$(sed -n 's/^ExecStart=//p' "$unit")
cmd=${cmd//\/usr\//$root/usr/}
cmd=${cmd//\/var\/lib\/varnel-board/$state}
cmd=${cmd/--listen 127.0.0.1:8080/--listen 127.0.0.1:0}
sandbox=()
if [ -z "$root" ]; then
  # In the throwaway root, also as ProtectSystem=strict and PrivateTmp leave it: every
  # folder read-only but the state folder, and a /tmp of its own (in a mount namespace, so
  # that only the server sees them so).
  sandbox=(unshare -m --propagation private bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro / &&
    mount -t tmpfs -o mode=1777 tmpfs /tmp && shift && exec "$@"' sandbox "$state")
fi
# shellcheck disable=SC2086  # the unit's words, as systemd splits them
"${sandbox[@]}" setpriv --reuid="$uid" --regid="$uid" --clear-groups --no-new-privs \
  env -i PATH=/usr/bin:/bin HOME=/nonexistent "${sanitizers[@]}" $cmd 2> "$dir/serve.log" &
pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/serve.log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
ok=1
if [ -z "$port" ]; then
  echo "the server did not start:"; cat "$dir/serve.log"
else
  env HOME="$dir" XDG_DATA_HOME="$dir" XDG_CONFIG_HOME="$dir" "${sanitizers[@]}" \
    timeout 120 "$root/usr/games/varnel-board" submit "$replay" \
    --to "http://127.0.0.1:$port" --name Tester > "$dir/submit.out" 2> "$dir/submit.err"
  if grep -q "verified, score $score\$" "$dir/submit.out"; then ok=0
  else echo "the golden replay was not verified to $score:"; cat "$dir/submit.out" "$dir/submit.err" "$dir/serve.log"; fi
fi
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
rm -rf "$dir" "$state"
exit "$ok"
EOF
replay=$src/tests/replays/clear_A_16.replay
# A sanitizer build's programs, packaged as they are, report the leaks of the libraries they use.
sanitized=""
readelf -d "$work/unpacked/usr/lib/games/varnel-board/varnel-board" | grep -q 'Shared library: \[libasan' && sanitized=1
score=$(python3 -c 'import sys; sys.dont_write_bytecode = True; sys.path.insert(0, sys.argv[1]); import read_replays
print(read_replays.read(open(sys.argv[2], "rb").read())["score"])' "$src/tests/replays" "$replay")

cat > "$work/body.sh" <<'EOF'
set -u
mkdir -p "$root_dir/tmp/board-test"
cp "$deb" "$game" "$work/serve.sh" "$replay" "$src/tests/sanitizer-suppressions/lsan.supp" "$root_dir/tmp/board-test/" ||
  in_root_fail "cannot copy into the root"
in_root apt-get install -y "/tmp/board-test/$(basename "$game")" "/tmp/board-test/$(basename "$deb")" \
  > "$work/apt-install.log" 2>&1 || in_root_fail "apt-get install failed" "$work/apt-install.log"
grep -q 'Setting up varnel-board' "$work/apt-install.log" || in_root_fail "apt-get did not set varnel-board up"
in_root bash /tmp/board-test/serve.sh /usr/lib/systemd/system/varnel-board.service \
  "/tmp/board-test/$(basename "$replay")" "$score" "" ${sanitized:+/tmp/board-test/lsan.supp} > "$work/serve.out" 2>&1 ||
  in_root_fail "the installed server did not verify the golden replay" "$work/serve.out"
in_root apt-get purge -y varnel-board varnel > "$work/apt-purge.log" 2>&1 ||
  in_root_fail "apt-get purge failed" "$work/apt-purge.log"
in_root dpkg-query -W varnel-board > /dev/null 2>&1 && in_root_fail "the package is still installed after apt-get purge"
left_pattern='*varnel*'
exit 0
EOF
export deb game src work replay score sanitized
. "$src/tests/scripts/lib/throwaway_root.sh"

throwaway_root "$work" "$work/body.sh"
throwaway_root_verdict board_package "$work" $?
case $? in
  0) how="installed with apt-get in a throwaway root, started as its unit starts it, verified a golden replay and purged" ;;
  90) bash "$work/serve.sh" "$unit" "$replay" "$score" "$work/unpacked" \
        ${sanitized:+"$src/tests/sanitizer-suppressions/lsan.supp"} ||
        fail "the unpacked server did not verify the golden replay"
      how="unpacked with dpkg-deb (no throwaway root here), started as its unit starts it and verified a golden replay" ;;
  *) fail "in the throwaway root" ;;
esac
echo "board_package: $(basename "$deb") $how; lintian, the manual page and the unit pass"
