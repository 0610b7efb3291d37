#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/: index.html, the JavaScript and
# wasm, and one data package (the program folder's pictures, stage scripts and waves, and
# a font cut down to the characters the game draws). Safe to run again: what is built and
# up to date is kept.
#
# SDL2, SDL_ttf and FreeType come from Debian's source packages and are built once for
# WebAssembly into a cache folder (VARNEL_WEB_CACHE, by default ~/.cache/varnel-web) that
# later runs reuse. The pictures and stage scripts are made by native tools, so the native
# program folder (build/) is built first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh --web
# emscripten's tools load Debian's node modules, which a node from elsewhere does not see.
export NODE_PATH=/usr/share/nodejs
cache=${VARNEL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnel-web}
out=$root/build-web
jobs=$(nproc)
mkdir -p "$cache" "$out"
# A user without write access to the system's emscripten keeps its cache of its own.
if [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE=$cache/emscripten
  if [ ! -d "$EM_CACHE" ]; then cp -r /usr/share/emscripten/cache "$EM_CACHE"; fi
fi

# --- The native program folder: the asset generator and the script tool run natively.
if [ ! -f build/build.ninja ]; then cmake -S . -B build -G Ninja; fi
cmake --build build --target varnel_assets stage_scripts varnel-sim

# --- The three libraries, from Debian's source packages, through a private sources list
# that reads the same archive as the machine's own and changes nothing of its apt set-up.
prefix=$cache/prefix
apt_dir=$cache/apt
fetch_sources() {
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/src"
  : >"$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >>"$apt_dir/sources.list"
  fi
  rm -f "$apt_dir/parts/"*
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types: *deb$/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" >"$apt_dir/parts/$(basename "$f")"
  done
  local opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1)
  apt-get "${opts[@]}" update
  (cd "$cache/src" && apt-get "${opts[@]}" source --download-only libsdl2 libsdl2-ttf freetype)
}

# unpack PACKAGE-PREFIX: the folder of the unpacked source (Debian's patches applied).
unpack() {
  local dsc
  dsc=$(ls "$cache/src/$1"_*.dsc | head -n 1)
  local dir
  dir=$cache/src/$(basename "$dsc" .dsc | sed 's/_/-/; s/-[^-]*$//; s/+dfsg$//; s/~.*$//')
  if [ ! -d "$dir" ]; then (cd "$cache/src" && dpkg-source --no-check -x "$dsc" "$dir" >/dev/null); fi
  echo "$dir"
}

build_lib() {  # build_lib NAME SOURCE-DIR cmake options...
  local name=$1 src=$2
  shift 2
  local stamp=$prefix/.built-$name-$(basename "$src")
  [ -f "$stamp" ] && return 0
  rm -rf "$cache/build-$name"
  emcmake cmake -S "$src" -B "$cache/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$cache/build-$name" -j "$jobs"
  cmake --install "$cache/build-$name"
  touch "$stamp"
}

if ! ls "$cache/src/"libsdl2_*.dsc "$cache/src/"libsdl2-ttf_*.dsc "$cache/src/"freetype_*.dsc >/dev/null 2>&1; then
  fetch_sources
fi
build_lib sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_lib freetype "$(unpack freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_lib sdl2-ttf "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

# --- The program folder the page loads: the native one's data and waves, and the window
# font cut down to the characters the game can draw (every printable ASCII character and
# every other character in the game's sources), with its licence beside it.
program=$out/program
mkdir -p "$program/data/font"
rm -rf "$program/data/grf"
cp -r build/bin/data/grf "$program/data/grf"
cp build/bin/data/1.std build/bin/data/1.bsd "$program/data/"
cp build/bin/*.wav "$program/"
face=$(readlink -f "$(fc-match -f '%{file}' 'sans:lang=ja')")
font_out=$program/data/font/$(basename "${face%.*}").ttf
chars=$out/font-characters.txt
/usr/bin/python3 - "$chars" src <<'PY'
import pathlib, re, sys
# Printable ASCII, and the two kana by which the game tells a Japanese-capable face.
seen = {chr(c) for c in range(0x20, 0x7F)} | {'\u3042', '\u30ad'}
for p in pathlib.Path(sys.argv[2]).rglob('*'):
    if p.suffix in ('.cpp', '.h'):
        text = p.read_text(encoding='utf-8')
        seen |= {c for c in text if ord(c) > 0x7F}
        # Characters written as UTF-8 byte escapes ("\xEF\xBC\x9A").
        for run in re.findall(r'(?:\\x[0-9A-Fa-f]{2})+', text):
            seen |= set(bytes.fromhex(run.replace('\\x', '')).decode('utf-8', 'ignore'))
pathlib.Path(sys.argv[1]).write_text(''.join(sorted(c for c in seen if ord(c) >= 0x20)), encoding='utf-8')
PY
if [ ! -f "$font_out" ] || [ "$chars" -nt "$font_out" ] || [ "$face" -nt "$font_out" ]; then
  rm -f "$program/data/font/"*.ttf
  /usr/bin/python3 -m fontTools.subset "$face" --text-file="$chars" --output-file="$font_out"
fi
licence=/usr/share/doc/$(dpkg -S "$face" | head -n 1 | cut -d: -f1)/copyright
cp "$licence" "$program/data/font/LICENSE.txt"

# --- The game, the harness and the pacing probe for WebAssembly.
wasm=$out/wasm
if [ ! -f "$wasm/build.ninja" ]; then
  emcmake cmake -S . -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix"
fi
cmake --build "$wasm" -j "$jobs"

# --- The site: the page, the game's script and wasm, and one data package holding the
# program folder (the program sees it at /, its own folder there).
site=$out/site
mkdir -p "$site"
cp web/index.html web/frames.js web/page.js web/board.js web/board.css "$site/"
cp "$wasm/bin/Varnel.js" "$wasm/bin/Varnel.wasm" "$site/"
package_stamp=$out/package.stamp
if [ ! -f "$site/varnel.data" ] || [ -n "$(find "$program" -newer "$package_stamp" -print -quit 2>/dev/null)" ] ||
  [ ! -f "$package_stamp" ]; then
  (cd "$out" && /usr/bin/python3 /usr/share/emscripten/tools/file_packager.py site/varnel.data \
    --preload "program@/" --js-output=site/varnel-data.js --no-node >/dev/null)
  touch "$package_stamp"
fi

# The offline copy's worker, for the site's files as they now are.
scripts/web-worker.sh "$site"

# --- Beside the site, not part of it: the pacing probe in a page of its own, for
# bench/web_measure.js.
probe=$out/probe
mkdir -p "$probe"
sed 's/src="Varnel.js"/src="varnel-pacing-probe.js"/; /varnel-data.js/d' web/index.html >"$probe/index.html"
cp web/frames.js web/page.js web/board.js web/board.css "$wasm/bin/varnel-pacing-probe.js" "$wasm/bin/varnel-pacing-probe.wasm" "$probe/"

echo "build-web: the site is in $site ($(du -sh "$site" | cut -f1)); serve it with"
echo "  python3 -m http.server -d $site"
