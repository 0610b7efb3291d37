#!/usr/bin/env bash
# run_scenario.sh SIM SCENARIO OUTDIR SCENARIODIR BUILDDIR
# Plays one scenario and compares varnel-sim's exit status with the one the
# scenario asks for ("# exit: N" in its header, 0 by default). Extra options
# come from a "# args: ..." header line; @SCN@ in them names the scenario folder and @BUILD@ the build tree.
set -u
sim=$1; scn=$2; out=$3; dir=$4; build=${5:-}
rm -rf "$out"; mkdir -p "$out"
want=$(sed -n 's/^# exit: *\([0-9]*\).*/\1/p' "$scn" | head -n 1)
want=${want:-0}
args=$(sed -n 's/^# args: *//p' "$scn" | head -n 1)
args=${args//@SCN@/$dir}
args=${args//@BUILD@/$build}
# shellcheck disable=SC2086
"$sim" --scenario "$scn" --out "$out" $args
got=$?
if [ "$got" != "$want" ]; then
  echo "exit status $got, expected $want"
  for f in messages.log trace.log; do [ -f "$out/$f" ] && { echo "--- $f"; tail -n 20 "$out/$f"; }; done
  exit 1
fi
exit 0
