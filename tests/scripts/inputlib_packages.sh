#!/usr/bin/env bash
# The input library's two Debian packages, as a program that uses it meets them. cpack
# makes libbrask-dll1 (libBRASK_DLL.so.1 with its SONAME, its shlibs file and the ldconfig
# trigger, and the registrar brask-regsvr) and libbrask-dll-dev (headers, the .so link,
# pkg-config and CMake files, BRASK_DLL(3), two examples); lintian reports no error and no
# warning for them (nor, in a hardened build, a binary built or stripped otherwise than Debian's). In a throwaway root (tests/scripts/lib/throwaway_root.sh)
# both are installed with apt-get; the C++ example is built with pkg-config and with
# find_package, the library registered with brask-regsvr, and both builds and the Python
# example, which calls by name, run under Xvfb and read keys sent with xdotool; the
# identifiers the headers give are the manual page's; the library is unregistered, both
# packages are purged and the root is compared with how it was before. Where no throwaway
# root can be made the packages are unpacked with dpkg-deb and the same runs from there.
# From a sanitizer build, the clients are built (or, for Python, run) with the sanitizers.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$2" && pwd)
src=$(cd "$3" && pwd)
. "$src/tests/scripts/lib/package_test.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "inputlib_packages: $*"; exit 1; }
need_tools cpack dpkg-deb dpkg-architecture lintian readelf nm man Xvfb xdotool pkg-config make c++ python3

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
runtime=$work/libbrask-dll1_${version}_${arch}.deb
dev=$work/libbrask-dll-dev_${version}_${arch}.deb
(cd "$build" && cpack -G DEB -B "$work" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
for deb in "$runtime" "$dev" "$work/varnel_${version}_${arch}.deb"; do
  [ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work")"
done

# Control fields and control files.
field() { dpkg-deb -f "$1" "$2"; }
for c in "$runtime|libbrask-dll1|libs" "$dev|libbrask-dll-dev|libdevel"; do
  IFS='|' read -r deb package section <<< "$c"
  [ "$(field "$deb" Package)" = "$package" ] || fail "$package: Package is '$(field "$deb" Package)'"
  [ "$(field "$deb" Version)" = "$version" ] || fail "$package: Version is '$(field "$deb" Version)'"
  [ "$(field "$deb" Architecture)" = "$arch" ] || fail "$package: Architecture is '$(field "$deb" Architecture)'"
  [ "$(field "$deb" Section)" = "$section" ] || fail "$package: Section is '$(field "$deb" Section)'"
done
depends=$(field "$runtime" Depends)
for lib in 'libc6 (>= ' 'libsdl2-2.0-0 (>= ' 'libstdc++6 (>= ' 'libx11-6'; do
  [[ "$depends" == *"$lib"* ]] || fail "libbrask-dll1's Depends lacks $lib: $depends"
done
# Reading keys and pads needs no font stack: the library links none of the platform's text.
for lib in libsdl2-ttf libfontconfig libfreetype; do
  [[ "$depends" != *"$lib"* ]] || fail "libbrask-dll1 depends on $lib, which reading keys does not need: $depends"
done
[ "$(field "$dev" Depends)" = "libbrask-dll1 (= $version)" ] || fail "libbrask-dll-dev's Depends is '$(field "$dev" Depends)'"
mkdir "$work/control"
dpkg-deb -e "$runtime" "$work/control"
[ "$(cat "$work/control/shlibs")" = "libBRASK_DLL 1 libbrask-dll1 (>= $version)" ] ||
  fail "the shlibs file is '$(cat "$work/control/shlibs")'"
[ "$(cat "$work/control/triggers")" = "activate-noawait ldconfig" ] || fail "no ldconfig trigger"
[ ! -e "$work/control/postinst" ] && [ ! -e "$work/control/postrm" ] || fail "maintainer scripts beside the trigger"

# Contents.
listing() { LC_ALL=C.UTF-8 dpkg-deb -c "$1" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }'; }
lib=./usr/lib/$multiarch
listing "$runtime" > "$work/runtime.list"
listing "$dev" > "$work/dev.list"
for f in "$lib/libBRASK_DLL.so.$version" "$lib/libBRASK_DLL.so.1 -> libBRASK_DLL.so.$version" ./usr/bin/brask-regsvr \
         ./usr/share/man/man1/brask-regsvr.1.gz ./usr/share/doc/libbrask-dll1/copyright \
         ./usr/share/doc/libbrask-dll1/changelog.gz; do
  grep -qxF -- "$f" "$work/runtime.list" || fail "libbrask-dll1 lacks $f"
done
ex=./usr/share/doc/libbrask-dll-dev/examples
for f in ./usr/include/BRASK_DLL/inputlib/brask_dll.h ./usr/include/BRASK_DLL/inputlib/comp.h \
         ./usr/include/BRASK_DLL/inputlib/comp_client.h "$lib/libBRASK_DLL.so -> libBRASK_DLL.so.1" \
         "$lib/pkgconfig/brask-dll.pc" "$lib/cmake/BRASK_DLL/BRASK_DLLConfig.cmake" \
         "$lib/cmake/BRASK_DLL/BRASK_DLLConfigVersion.cmake" ./usr/share/man/man3/BRASK_DLL.3.gz \
         "$ex/didll_keys.cpp" "$ex/CMakeLists.txt" "$ex/Makefile" "$ex/didll_keys.py" \
         ./usr/share/doc/libbrask-dll-dev/copyright ./usr/share/doc/libbrask-dll-dev/changelog.gz; do
  grep -qxF -- "$f" "$work/dev.list" || fail "libbrask-dll-dev lacks $f"
done
if grep -h -v -e '^\./usr/' -e '^\./$' "$work/runtime.list" "$work/dev.list"; then fail "files outside /usr (above)"; fi

# The library: its SONAME, and nothing exported beyond the entry points and the client's calls.
dpkg-deb -x "$runtime" "$work/unpacked"
dpkg-deb -x "$dev" "$work/unpacked"
so=$work/unpacked/usr/lib/$multiarch/libBRASK_DLL.so.$version
readelf -d "$so" | grep -q 'Library soname: \[libBRASK_DLL.so.1\]' || fail "the library's SONAME is not libBRASK_DLL.so.1"
sanitized=""
readelf -d "$so" | grep -q 'Shared library: \[libasan' && sanitized=1
nm -D --defined-only "$so" | awk '$2 == "T" { print $3 }' | c++filt | sed 's/\[abi:cxx11\]//; s/(.*//' | sort > "$work/exported"
printf '%s\n' DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer comp::CreateInstanceByProgId \
  comp::GuidFromString comp::GuidToString comp::VariantClear > "$work/expected"
diff -u "$work/expected" "$work/exported" > "$work/d" || fail "the library exports other functions: $(cat "$work/d")"

# lintian: no error and no warning (the game's package has its own test); and among its
# information, no binary built without Debian's hardening or with the sections that
# dh_strip takes out.
mkdir -p "$work/lintian-tmp"  # its scratch files, in a folder of the test's
TMPDIR=$work/lintian-tmp lintian --display-info --fail-on error,warning "$runtime" "$dev" > "$work/lintian" 2>&1 ||
  { cat "$work/lintian"; fail "lintian reports errors or warnings"; }
if build_tags "$work/lintian" "$build"; then fail "lintian: not hardened or stripped as Debian's packages are (above)"; fi
for page in usr/share/man/man1/brask-regsvr.1.gz usr/share/man/man3/BRASK_DLL.3.gz; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/unpacked/$page" 2> "$work/man.err" > /dev/null
  [ -s "$work/man.err" ] && fail "$page has errors: $(cat "$work/man.err")"
done

# The clients, in the root or from the unpacked packages: PREFIX is where the packages put
# /usr. Built with pkg-config (make) and with find_package (cmake); the identifiers the
# headers give must be in the manual page; registered; each run reads Z, then Escape ends it.
# clients.sh PREFIX SCRATCH XVFB_SH MULTIARCH [LSAN_SUPPRESSIONS, for a sanitizer build]
cat > "$work/clients.sh" <<'EOF'
set -u
prefix=$1 dir=$2 multiarch=$4
. "$3"
python=python3
if [ -n "${5:-}" ]; then
  # The library of a sanitizer build: its clients are built with the sanitizers too, and
  # Python, which is not, loads their run-time first (the leaks there are Python's own).
  export CXXFLAGS="-g -fsanitize=address,undefined" LDFLAGS="-fsanitize=address,undefined" LSAN_OPTIONS=suppressions=$5
  python="env LD_PRELOAD=$(c++ -print-file-name=libasan.so) ASAN_OPTIONS=detect_leaks=0 python3"
fi
libdir=$prefix/lib/$multiarch
examples=$prefix/share/doc/libbrask-dll-dev/examples
fail() { echo "$*"; exit 1; }
if [ "$prefix" != /usr ]; then  # the unpacked packages: their pkg-config file with its prefix moved there
  mkdir -p "$dir/pkgconfig"
  sed "s|^prefix=.*|prefix=$prefix|" "$libdir/pkgconfig/brask-dll.pc" > "$dir/pkgconfig/brask-dll.pc"
  export PKG_CONFIG_PATH=$dir/pkgconfig LD_LIBRARY_PATH=$libdir CMAKE_PREFIX_PATH=$prefix PATH=$prefix/bin:$PATH
fi
export XDG_CONFIG_HOME=$dir/config SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
cp -r "$examples" "$dir/pc" && make -C "$dir/pc" > "$dir/make.log" 2>&1 || { cat "$dir/make.log"; fail "make (pkg-config) failed"; }
cmake -S "$examples" -B "$dir/cm" > "$dir/cmake.log" 2>&1 && cmake --build "$dir/cm" >> "$dir/cmake.log" 2>&1 ||
  { cat "$dir/cmake.log"; fail "cmake (find_package) failed"; }

cat > "$dir/ids.cpp" <<'CPP'
#include <cstdio>
#include <inputlib/brask_dll.h>
int main() {
  std::printf("%s\n", brask::progIdDIDLL);
  for (const comp::Guid& g : {brask::CLSID_DIDLL, brask::IID__DIDLL, brask::LIBID_BRASK_DLL, brask::IID_IInputDevice})
    std::printf("%s\n", comp::GuidToString(g).c_str());
  for (comp::DispId id : {brask::DISPID_GetJoy, brask::DISPID_GetKey, brask::DISPID_Init, brask::DISPID_InitJoyPad,
                          brask::DISPID_InitKeyBord})
    std::printf("0x%08X\n", static_cast<unsigned>(id));
}
CPP
# shellcheck disable=SC2046
c++ -std=c++20 ${CXXFLAGS:-} ${LDFLAGS:-} -o "$dir/ids" "$dir/ids.cpp" $(pkg-config --cflags --libs brask-dll) ||
  fail "the identifiers do not build"
LC_ALL=C MANWIDTH=200 man -l "$prefix/share/man/man3/BRASK_DLL.3.gz" 2>/dev/null | col -b > "$dir/man.txt"
"$dir/ids" > "$dir/ids.txt" || fail "the identifiers do not run"
[ "$(wc -l < "$dir/ids.txt")" = 10 ] || fail "the identifiers: $(cat "$dir/ids.txt")"
while read -r id; do grep -qF -- "$id" "$dir/man.txt" || fail "BRASK_DLL(3) does not give $id"; done < "$dir/ids.txt"

brask-regsvr > "$dir/regsvr.log" 2>&1 || { cat "$dir/regsvr.log"; fail "brask-regsvr failed"; }
store=$XDG_CONFIG_HOME/components/registry.ini
grep -qxF "InprocServer32=$libdir/libBRASK_DLL.so.1" "$store" || { cat "$store"; fail "the store does not name $libdir/libBRASK_DLL.so.1"; }

start_Xvfb "$dir" || exit 1
# wait_for FILE TEXT: until the client's last line is TEXT (or starts with it, for "ready").
wait_for() {
  for _ in $(seq 300); do [[ "$(tail -n 1 "$1")" == "$2"* ]] && return 0; sleep 0.05; done
  echo "the client never printed '$2':"; cat "$1"; return 1
}
n=0
for client in "$dir/pc/didll_keys" "$dir/cm/didll_keys" "$python $examples/didll_keys.py"; do
  n=$((n + 1)) out=$dir/client$n.out
  # shellcheck disable=SC2086
  timeout 60 $client > "$out" 2>&1 &
  pid=$!
  wait_for "$out" "keys -" || { kill "$pid"; fail "$client did not start"; }
  # Each key is held until the client has shown it.
  xdotool keydown z; wait_for "$out" "keys 0x2C" || fail "$client did not read Z"; xdotool keyup z
  wait_for "$out" "keys -" || fail "$client did not see Z let go"
  xdotool keydown Escape; wait_for "$out" "done" || fail "$client did not end on Escape"; xdotool keyup Escape
  wait "$pid" || fail "$client ended with status $?"
  echo "$client: $(grep -c '^keys' "$out") readings shown"
done
kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null

brask-regsvr --unregister > "$dir/regsvr.log" 2>&1 || { cat "$dir/regsvr.log"; fail "brask-regsvr --unregister failed"; }
if grep -qi 'BRASK_DLL' "$store"; then cat "$store"; fail "the class is still registered"; fi
exit 0
EOF

cat > "$work/body.sh" <<'EOF'
set -u
t=$root_dir/tmp/varnel-test
mkdir -p "$t/clients"
cp "$runtime" "$dev" "$work/clients.sh" "$src/scripts/lib/xvfb.sh" "$src/tests/sanitizer-suppressions/lsan.supp" "$t/" ||
  in_root_fail "cannot copy into the root"
in_root apt-get install -y "/tmp/varnel-test/$(basename "$runtime")" "/tmp/varnel-test/$(basename "$dev")" \
  > "$work/apt-install.log" 2>&1 || in_root_fail "apt-get install failed" "$work/apt-install.log"
grep -q 'Setting up libbrask-dll1' "$work/apt-install.log" || in_root_fail "apt-get did not set libbrask-dll1 up"
in_root bash /tmp/varnel-test/clients.sh /usr /tmp/varnel-test/clients /tmp/varnel-test/xvfb.sh "$multiarch" \
  ${sanitized:+/tmp/varnel-test/lsan.supp} > "$work/clients.log" 2>&1 || in_root_fail "the clients failed in the throwaway root" "$work/clients.log"
in_root apt-get purge -y libbrask-dll-dev libbrask-dll1 > "$work/apt-purge.log" 2>&1 ||
  in_root_fail "apt-get purge failed" "$work/apt-purge.log"
in_root dpkg-query -W libbrask-dll1 libbrask-dll-dev > /dev/null 2>&1 &&
  in_root_fail "the packages are still installed after apt-get purge"
left_pattern='*brask*'
exit 0
EOF
export runtime dev work src multiarch sanitized
. "$src/tests/scripts/lib/throwaway_root.sh"

how=""
throwaway_root "$work" "$work/body.sh"; rc=$?
case $rc in
  0) root_unchanged "$work" || fail "in the throwaway root"
     cat "$work/clients.log"
     how="installed with apt-get in a throwaway root, its clients built, registered, run and the packages purged" ;;
  90) echo "inputlib_packages: no throwaway root can be made here: $(tail -n 1 "$work/root.err")" ;;
  *) cat "$work/root.err"; fail "in the throwaway root (status $rc)" ;;
esac
if [ -z "$how" ]; then
  mkdir -p "$work/clients"
  bash "$work/clients.sh" "$work/unpacked/usr" "$work/clients" "$src/scripts/lib/xvfb.sh" "$multiarch" \
    ${sanitized:+"$src/tests/sanitizer-suppressions/lsan.supp"} ||
    fail "the clients failed with the unpacked packages"
  how="unpacked with dpkg-deb (no throwaway root here), its clients built, registered and run from there"
fi
echo "inputlib_packages: libbrask-dll1 and libbrask-dll-dev $how; lintian passes both"
