#!/usr/bin/env bash
# The title as the game shows it, played by the harness with the generated
# pictures at 8 and at 16 bits: the menu picture lies over the animated scene
# with its key, so the title lettering shows as painted (to within the 8-bit
# palette's fit to the art at 8 bits, RGB565's rounding at 16) while the scene
# shows through the rest. The
# 8-bit frames are kept as build/assets/title-frame.png and stage-frame.png.
# Arguments: program folder, build tree, source tree.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/own_folders.sh"
program_dir=$1
build_dir=$2
command -v convert >/dev/null || { echo "ImageMagick's convert is needed (scripts/install-deps.sh)"; exit 1; }
tmp=$(mktemp -d)
own_folders "$tmp"  # the game's settings and replays stay in $tmp
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/title.scn" <<'SCN'
wait screen title
wait flips 40
shot title.png
down Z
wait flips 3
up Z
wait screen stage
wait flips 60
down Z
wait flips 20
shot stage.png
SCN
menu="$program_dir/data/grf/menu.bmp"
region="640x228+0+0"
convert "$menu" -crop "$region" +repage -fill white +opaque black "$tmp/mask.png"
for depth in 8 16; do
  printf '[Varnel]\nbit=%s\nLife=4\n' "$depth" > "$tmp/settings-$depth.ini"
  "$program_dir/varnel-sim" --scenario "$tmp/title.scn" --out "$tmp/out-$depth" --settings "$tmp/settings-$depth.ini"
  frame="$tmp/out-$depth/title.png"
  # Above the entries (y < 228) nothing but the menu picture and the scene is drawn.
  diff=$(convert "$frame" -crop "$region" +repage \( "$menu" -crop "$region" +repage \) \
    -compose difference -composite "$tmp/mask.png" -compose multiply -composite -format "%[fx:maxima]" info:)
  scene=$(convert "$frame" -crop "$region" +repage \( "$tmp/mask.png" -negate \) \
    -compose multiply -composite -format "%[fx:mean]" info:)
  echo "$depth bits: title lettering differs by at most $diff; scene through the key: mean $scene"
  limit=0.125                         # the palette lies within 32 levels of every painted colour
  [ "$depth" = 16 ] && limit=0.032   # RGB565 keeps 5 or 6 bits a channel: at most 8 levels off
  awk -v d="$diff" -v l="$limit" 'BEGIN { exit !(d <= l) }' || { echo "$depth bits: the menu's pixels do not show as painted"; exit 1; }
  awk -v s="$scene" 'BEGIN { exit !(s > 0.01) }' || { echo "$depth bits: the scene does not show through the menu's key"; exit 1; }
done
mkdir -p "$build_dir/assets"
cp "$tmp/out-8/title.png" "$build_dir/assets/title-frame.png"
cp "$tmp/out-8/stage.png" "$build_dir/assets/stage-frame.png"
