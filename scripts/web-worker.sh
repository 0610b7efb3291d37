#!/usr/bin/env bash
# web-worker.sh SITE: writes SITE/sw.js, the offline copy's worker (web/sw.js), for the
# site's files as they are: their list, and the site's version, a digest of them all (any
# change makes a new worker, and its cache replaces the old one). scripts/build-web.sh
# runs it last; the browser test runs it again on a copy of the site it has changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site=${1:?usage: web-worker.sh SITE}
cd "$site"
files=$(ls | grep -v '^sw.js$' | sort)
version=$(echo "$files" | xargs sha256sum | sha256sum | cut -c1-16)
list=$(echo "$files" | sed "s/.*/'&'/" | paste -sd, -)
sed "s/@VERSION@/$version/; s/@FILES@/$list/" "$root/web/sw.js" >sw.js
