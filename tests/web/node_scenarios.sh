#!/usr/bin/env bash
# node_scenarios.sh [NATIVE-BUILD [WEB-BUILD]]
# After a whole native build and scripts/build-web.sh, plays every scenario of tests/scenarios twice, with the native varnel-sim and with the
# one built for the browser under node, and fails unless both end with the same status
# and leave the same shots, states and logs. Only the trace's font line may differ: it
# names the font file, which the web build carries in its own program folder. Then it runs
# the number reader's table of cases under node.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=${1:-$root/build}
web=${2:-$root/build-web}
scenarios=$root/tests/scenarios
out=$web/node-scenarios
rm -rf "$out"
mkdir -p "$out"
for f in "$native/bin/varnel-sim" "$web/wasm/bin/varnel-sim.js" "$web/wasm/bin/number-reading-test.js" "$web/program/data/font"; do
  [ -e "$f" ] || { echo "node_scenarios: $f is missing (run scripts/build-web.sh)"; exit 1; }
done
# A program folder with nothing but the font, for scenarios that name an empty one: on a web
# page the font travels with the program folder.
fontonly=$out/font-only
mkdir -p "$fontonly/data"
cp -r "$web/program/data/font" "$fontonly/data/"

play_both() {
  local scn=$1 name args_native args_web want
  name=$(basename "$scn" .scn)
  args_native=$(sed -n 's/^# args: *//p' "$scn" | head -n 1)
  args_web=${args_native//@SCN@/$fontonly}
  args_native=${args_native//@SCN@/$scenarios}
  args_native=${args_native//@BUILD@/$native}
  args_web=${args_web//@BUILD@/$native}
  # shellcheck disable=SC2086
  "$native/bin/varnel-sim" --scenario "$scn" --out "$out/native/$name" $args_native >"$out/$name.native.txt" 2>&1
  local got_native=$?
  # shellcheck disable=SC2086
  timeout 300 node --no-experimental-fetch "$web/wasm/bin/varnel-sim.js" --scenario "$scn" --out "$out/web/$name" \
    --program-folder "$web/program" $args_web >"$out/$name.web.txt" 2>&1
  local got_web=$?
  want=$(sed -n 's/^# exit: *\([0-9]*\).*/\1/p' "$scn" | head -n 1)
  local problem=""
  if [ "$got_native" != "${want:-0}" ]; then
    problem="exit status $got_native natively, the scenario expects ${want:-0} (is $native built whole?)"
  elif [ "$got_native" != "$got_web" ]; then
    problem="exit status $got_web under node, $got_native natively"
  else
    for t in "$out/native/$name/trace.log" "$out/web/$name/trace.log"; do
      [ -f "$t" ] && sed -i '/^# font: /d' "$t"
    done
    if ! diff -r "$out/native/$name" "$out/web/$name" >"$out/$name.diff" 2>&1; then
      problem="different files: $(grep -c '' "$out/$name.diff") lines of diff in $out/$name.diff"
    fi
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem"
    head -n 20 "$out/$name.diff" "$out/$name.web.txt" 2>/dev/null | cut -c1-300 | sed 's/^/    /'
    return 1
  fi
  echo "ok   $name (exit $got_web)"
}
export -f play_both
export native web scenarios out fontonly

status=0
find "$scenarios" -maxdepth 1 -name '*.scn' | sort | xargs -P "$(nproc)" -I{} bash -c 'play_both "$@"' _ {} || status=1
count=$(find "$scenarios" -maxdepth 1 -name '*.scn' | wc -l)

# A replay recorded natively plays back under node to the same end, every checkpoint matching.
. "$root/tests/replay_game.sh"
game X > "$out/replay.scn"
stage=$native/stage-scripts/replay_waves
"$native/bin/varnel-sim" --stage-scripts "$stage" --pad --scenario "$out/replay.scn" --out "$out/replay-rec" \
  --replays "$out/replays" >/dev/null 2>&1
replay=$(ls "$out"/replays/*.replay 2>/dev/null | head -n 1)
if [ -z "$replay" ]; then
  echo "FAIL replay: the native harness recorded none"
  status=1
else
  mine=$("$native/bin/varnel-sim" --stage-scripts "$stage" --replay "$replay" --out "$out/replay-native" 2>&1)
  theirs=$(timeout 300 node --no-experimental-fetch "$web/wasm/bin/varnel-sim.js" --stage-scripts "$stage" \
    --program-folder "$web/program" --replay "$replay" --out "$out/replay-web" 2>&1)
  if [ $? != 0 ] || [ "$theirs" != "$mine" ]; then
    echo "FAIL replay: natively '$mine', under node '$theirs'"
    status=1
  else
    echo "ok   replay ($mine)"
  fi
fi
# The number reader's table, read through strtod here as the desktop's reads through std::from_chars.
if ! node --no-experimental-fetch "$web/wasm/bin/number-reading-test.js" >"$out/number-reading.txt" 2>&1; then
  echo "FAIL number reading: $(head -n 20 "$out/number-reading.txt")"
  status=1
else
  echo "ok   $(tail -n 1 "$out/number-reading.txt")"
fi
if [ $status -eq 0 ]; then
  echo "node_scenarios: all $count scenarios alike natively and under node"
else
  echo "node_scenarios: scenarios differ between the native and the node build (above)"
fi
exit $status
