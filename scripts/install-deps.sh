#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Varnel need.
# Safe to run again: when everything is present it changes nothing.
# With --web it also installs what the browser build and its tests need
# (scripts/build-web.sh): emscripten, binaryen, Chromium, fonttools and npm, and then,
# if it can, the browser test's node packages.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
  fonts-vlgothic fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps xdotool imagemagick
  clang libclang-rt-14-dev
  python3
  libx11-dev
  libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev postgresql
  dpkg-dev fakeroot lintian appstream desktop-file-utils man-db groff-base file
)
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten binaryen chromium python3-fonttools xz-utils)
  # npm comes with the machine's node when that is not Debian's own.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is present"
else
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  echo "install-deps: installing ${missing[*]}"
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The browser test's node packages (puppeteer-core), exactly as its lock file has them.
# Only that test needs them, not the site: when they cannot be installed (no npm registry
# within reach), this says so and goes on, and the test says what is missing when it runs.
if [ "${1:-}" = "--web" ]; then
  web_tests=$(cd "$(dirname "$0")/.." && pwd)/tests/web
  if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
    [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
    echo "install-deps: installing the browser test's node packages"
    if ! npm ci --prefix "$web_tests" --no-audit --no-fund; then
      echo "install-deps: the browser test's node packages could not be installed; the site needs none" \
        "of them, tests/web/browser_test.js does (npm ci --prefix tests/web)" >&2
    fi
  fi
fi
