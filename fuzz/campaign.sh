#!/usr/bin/env bash
# A fuzzing campaign: every target of a VARNEL_FUZZ build in libFuzzer's fork mode, then
# what it found that covers new code merged into the corpus under fuzz/corpus.
usage() {
  cat <<'USAGE'
usage: campaign.sh [options] SECONDS JOBS
Runs every libFuzzer target of a fuzz build (BUILD/bin/fuzz_NAME) for SECONDS in
libFuzzer's fork mode with JOBS jobs at a time, one target after another. Then the
inputs it kept are merged with the corpus under fuzz/corpus/NAME: the smallest set that
covers every edge the seeds and the campaign's inputs cover, beyond the hand-written
seeds, is kept as fuzz/corpus/NAME/campaign-*.hex (replacing those of an earlier
campaign). Prints, for each target, its executions, coverage and what was kept.
An input that crashes or breaks a rule (or runs out of time or memory) is printed as
hexadecimal text and makes the status 1; nothing of that target is merged then. So does
a step that fails (a fuzzing run that ends badly or counts no executions, a merge that
fails or says nothing of what it kept), with a sentence that says which: fuzz/corpus
changes only after a merge that succeeded.
Options:
  --build DIR     the fuzz build (default: build-fuzz)
  --program DIR   a plain build's program folder, for the shipped seeds and the game
                  fuzzer's data (default: build/bin, when it exists)
  --targets LIST  only these targets, by name, blank-separated (default: all the build's)
  --no-merge      leave fuzz/corpus as it is
  --help          this text
Pin it to cores with taskset: every job runs on the cores the campaign was given.
USAGE
}
set -euo pipefail
# Whatever fails on the way says so: the status alone would leave a campaign's end unexplained.
trap 'echo "campaign.sh: line $LINENO failed with status $?" >&2' ERR
fuzz_here=$(cd "$(dirname "$0")" && pwd)
. "$fuzz_here/targets.sh"

refuse() {
  echo "campaign.sh: $*" >&2
  usage >&2
  exit 2
}
build=build-fuzz program= targets= merge=1
[ -d build/bin ] && program=build/bin
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --help) usage; exit 0 ;;
    --build) [ $# -ge 2 ] || refuse "--build needs a folder"; build=$2; shift 2 ;;
    --program) [ $# -ge 2 ] || refuse "--program needs a folder"; program=$2; shift 2 ;;
    --targets) [ $# -ge 2 ] || refuse "--targets needs names"; targets=$2; shift 2 ;;
    --no-merge) merge=0; shift ;;
    -*) refuse "unknown option $1" ;;
    *) args+=("$1"); shift ;;
  esac
done
[ "${#args[@]}" = 2 ] || refuse "SECONDS and JOBS are needed"
seconds=${args[0]} jobs=${args[1]}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || refuse "SECONDS must be a whole number above 0, not $seconds"
[[ $jobs =~ ^[1-9][0-9]*$ ]] || refuse "JOBS must be a whole number above 0, not $jobs"
[ -d "$build/bin" ] || refuse "no fuzz build at $build (build with -DVARNEL_FUZZ=ON)"
[ -z "$program" ] || [ -d "$program" ] || refuse "no program folder at $program"
[ -n "$targets" ] || targets=$(fuzz_targets "$build" | tr '\n' ' ')
[ -n "$targets" ] || refuse "the build at $build has no fuzz targets"
for t in $targets; do [ -x "$build/bin/fuzz_$t" ] || refuse "no target fuzz_$t in $build/bin"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fuzz_program_env "${program:+$(cd "$program" && pwd)}"
status=0
table="| target | time | jobs | executions | a second | coverage (edges) | kept in fuzz/corpus | found |"$'\n'
table+="|---|---|---|---|---|---|---|---|"$'\n'

# failed TARGET SENTENCE [LOG]: a step of TARGET failed; says so on standard error, with the
# last lines of the step's log, and makes the status 1.
failed() {
  status=1
  echo "campaign $1: $2" >&2
  if [ -s "${3:-}" ]; then
    echo "  its output ends:" >&2
    tail -n 20 "$3" | sed 's/^/    /' >&2
  elif [ -n "${3:-}" ]; then
    echo "  it printed nothing" >&2
  fi
}

# keep_inputs TARGET FOLDER NAMES...: the inputs NAMES of FOLDER become fuzz/corpus/TARGET's
# campaign-*.hex, in place of an earlier campaign's. Written aside first and moved in before
# any earlier one is removed, so that a failure on the way leaves every earlier file there.
keep_inputs() {
  local corpus=$fuzz_here/corpus/$1 from=$2 new=$w/new f
  shift 2
  mkdir -p "$new" || return 1
  for f in "$@"; do
    { echo "# kept by fuzz/campaign.sh: covers edges the other inputs here do not"; tohex "$from/$f"; } \
      > "$new/campaign-$(sha1sum "$from/$f" | cut -c1-12).hex" || return 1
  done
  for f in "$corpus"/campaign-*.hex; do  # the earlier campaign's that this one does not keep
    [ ! -e "$f" ] || [ -e "$new/$(basename "$f")" ] || echo "$f"
  done > "$w/earlier" || return 1
  for f in "$new"/*.hex; do
    [ ! -e "$f" ] || mv -f "$f" "$corpus/" || return 1
  done
  while read -r f; do rm -f "$f" || return 1; done < "$w/earlier"
}

# row KEPT: the target's row of the table.
row() { table+="| \`fuzz_$target\` | ${took} s | $jobs | ${runs:-?} | $rate | ${cov:-?} | $1 | $found |"$'\n'; }

for target in $targets; do
  exe=$build/bin/fuzz_$target
  w=$work/$target
  mkdir -p "$w/corpus" "$w/found"
  make_seeds "$target" "$w/seeds" "$program"
  start=$(date +%s)
  rc=0
  # shellcheck disable=SC2046
  env $(target_env "$target") "$exe" -fork="$jobs" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$w/found/" "$w/corpus" "$w/seeds" > "$w/log" 2>&1 || rc=$?
  took=$(($(date +%s) - start))
  runs=$(grep -o '^#[0-9]*:' "$w/log" | tail -n 1 | tr -dc '0-9' || true)
  found=$(find "$w/found" -type f | wc -l)
  rate=$((${runs:-0} / (took > 0 ? took : 1)))
  cov=""

  if [ "$found" != 0 ]; then
    status=1
    echo "campaign $target: FOUND $found input(s) after ${runs:-0} executions:"
    grep -E 'ERROR|^fuzz:|SUMMARY' "$w/log" | head -n 20 || true
    for a in "$w/found"/*; do
      echo "--- input $(basename "$a") as hexadecimal text:"
      tohex "$a"
    done
    row "none (found)"
    continue
  fi
  if [ "$rc" != 0 ]; then
    failed "$target" "fuzz_$target ended with status $rc and kept no input that fails; nothing of it is merged" "$w/log"
    row "none (failed)"
    continue
  fi
  if [ -z "$runs" ]; then
    failed "$target" "fuzz_$target printed no count of executions, which a libFuzzer run prints; nothing of it is merged" "$w/log"
    row "none (failed)"
    continue
  fi

  # The seeds and the campaign's inputs, measured alike: edges only (-use_counters=0), as
  # the merge keeps them.
  hand=$w/hand
  mkdir -p "$hand" "$w/candidates"
  for seed in "$fuzz_here/corpus/$target"/*.hex; do
    [ -f "$seed" ] || continue
    case $(basename "$seed") in
      campaign-*) unhex "$seed" > "$w/candidates/$(basename "$seed" .hex)" ;;
      *) unhex "$seed" > "$hand/$(basename "$seed" .hex)" ;;
    esac
  done
  cp "$w/corpus"/* "$w/seeds"/* "$w/candidates/" 2>/dev/null || true
  ls "$hand" > "$w/hand.list"
  rc=0
  # shellcheck disable=SC2046
  env $(target_env "$target") "$exe" -merge=1 -use_counters=0 -rss_limit_mb=2048 -timeout=10 "$hand" "$w/candidates" \
    > "$w/merge.log" 2>&1 || rc=$?
  # A merge done says what it added; without that line nothing is known of what it kept.
  if [ "$rc" != 0 ] || ! grep -q '^MERGE-OUTER: [0-9]* new files' "$w/merge.log"; then
    why="with status $rc"
    [ "$rc" != 0 ] || why="without saying what it kept"
    failed "$target" "the merge ended $why; fuzz/corpus/$target is left as it was" "$w/merge.log"
    row "none (merge failed)"
    continue
  fi
  # shellcheck disable=SC2046
  cov=$(env $(target_env "$target") "$exe" -runs=0 -rss_limit_mb=2048 -timeout=10 "$hand" 2>&1 |
    grep -o 'cov: [0-9]*' | tail -n 1 | tr -dc '0-9' || true)
  kept=$(ls "$hand" | grep -vxF -f "$w/hand.list" || true)
  nkept=$(printf '%s' "$kept" | grep -c . || true)
  if [ -z "$cov" ]; then
    failed "$target" "fuzz_$target printed no coverage of the merged inputs; fuzz/corpus/$target is left as it was"
    row "none (no coverage)"
    continue
  fi
  # shellcheck disable=SC2086
  if [ "$merge" = 1 ] && ! keep_inputs "$target" "$hand" $kept; then
    failed "$target" "the merged inputs could not be written into fuzz/corpus/$target; the earlier ones are kept"
    row "none (not written)"
    continue
  fi
  echo "campaign $target: ${took}s, $jobs jobs, $runs executions ($rate a second), coverage $cov edges, $nkept inputs kept, $found found"
  row "$nkept"
done
echo
printf '%s' "$table"
exit $status
