#!/usr/bin/env bash
# The title as the game shows it, played by the harness with the generated
# pictures: the menu picture lies over the animated scene with its key, so the
# title lettering shows exactly as painted while the scene shows through the
# rest. The frames are kept as build/assets/title-frame.png and stage-frame.png.
# Arguments: program folder, build tree, source tree.
set -euo pipefail
program_dir=$1
build_dir=$2
command -v convert >/dev/null || { echo "ImageMagick's convert is needed (scripts/install-deps.sh)"; exit 1; }
tmp=$(mktemp -d)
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
"$program_dir/varnel-sim" --scenario "$tmp/title.scn" --out "$tmp/out"
mkdir -p "$build_dir/assets"
cp "$tmp/out/title.png" "$build_dir/assets/title-frame.png"
cp "$tmp/out/stage.png" "$build_dir/assets/stage-frame.png"

# Above the entries (y < 228) nothing but the menu picture and the scene is drawn.
menu="$program_dir/data/grf/menu.bmp"
region="640x228+0+0"
convert "$menu" -crop "$region" +repage -fill white +opaque black "$tmp/mask.png"
diff=$(convert "$tmp/out/title.png" -crop "$region" +repage \( "$menu" -crop "$region" +repage \) \
  -compose difference -composite "$tmp/mask.png" -compose multiply -composite -format "%[fx:maxima]" info:)
scene=$(convert "$tmp/out/title.png" -crop "$region" +repage \( "$tmp/mask.png" -negate \) \
  -compose multiply -composite -format "%[fx:mean]" info:)
echo "title lettering: largest difference $diff; scene through the key: mean $scene"
awk -v d="$diff" 'BEGIN { exit !(d == 0) }' || { echo "the menu's own pixels do not show as painted"; exit 1; }
awk -v s="$scene" 'BEGIN { exit !(s > 0.01) }' || { echo "the scene does not show through the menu's key"; exit 1; }
