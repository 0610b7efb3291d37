#!/usr/bin/env bash
# The shipped stage scripts are the generator's output: running it again gives
# the same two files, so neither is edited without the other.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
src=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$src/tools/stagegen/stagegen.py" --out "$work" --rules "$2/stagegen/rules.json" || exit 1
status=0
for f in 1.std.txt 1.bsd.txt; do
  if ! cmp -s "$work/$f" "$src/data/$f"; then
    echo "data/$f differs from what tools/stagegen/stagegen.py writes"
    diff "$src/data/$f" "$work/$f" | head -n 10
    status=1
  fi
done
exit $status
