#!/usr/bin/env bash
# The asset generator is deterministic: two runs into fresh folders give the same
# files, byte for byte, and the same as the build put into the program folder.
# Arguments: program folder, build tree, source tree.
set -euo pipefail
program_dir=$1
build_dir=$2
gen="$build_dir/tools/assetgen/assetgen"
[ -x "$gen" ] || { echo "no generator at $gen"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$gen" --out "$tmp/a" --sheet "$tmp/a.png" --icon "$tmp/a-icon.png"
"$gen" --out "$tmp/b" --sheet "$tmp/b.png" --icon "$tmp/b-icon.png"
diff -r "$tmp/a" "$tmp/b"
cmp "$tmp/a.png" "$tmp/b.png"
cmp "$tmp/a-icon.png" "$tmp/b-icon.png"
count=0
while IFS= read -r -d '' f; do
  rel=${f#"$tmp/a/"}
  cmp "$f" "$program_dir/$rel"
  count=$((count + 1))
done < <(find "$tmp/a" -type f -print0)
# 49 pictures, 30 blast frames, 7 waves.
[ "$count" -eq 86 ] || { echo "expected 86 files, found $count"; exit 1; }
echo "assets_repeat: $count files identical across runs and with the program folder"
