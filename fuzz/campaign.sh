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
hexadecimal text and makes the status 1; nothing of that target is merged then.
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

for target in $targets; do
  exe=$build/bin/fuzz_$target
  w=$work/$target
  mkdir -p "$w/corpus" "$w/found"
  make_seeds "$target" "$w/seeds" "$program"
  start=$(date +%s)
  # shellcheck disable=SC2046
  env $(target_env "$target") "$exe" -fork="$jobs" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$w/found/" "$w/corpus" "$w/seeds" > "$w/log" 2>&1 || true
  took=$(($(date +%s) - start))
  runs=$(grep -o '^#[0-9]*:' "$w/log" | tail -n 1 | tr -dc '0-9')
  runs=${runs:-0}
  found=$(find "$w/found" -type f | wc -l)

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
  # shellcheck disable=SC2046
  env $(target_env "$target") "$exe" -merge=1 -use_counters=0 -rss_limit_mb=2048 -timeout=10 "$hand" "$w/candidates" \
    > "$w/merge.log" 2>&1 || true
  # shellcheck disable=SC2046
  cov=$(env $(target_env "$target") "$exe" -runs=0 -rss_limit_mb=2048 -timeout=10 "$hand" 2>&1 |
    grep -o 'cov: [0-9]*' | tail -n 1 | tr -dc '0-9')
  kept=$(ls "$hand" | grep -vxF -f "$w/hand.list" || true)
  nkept=$(printf '%s' "$kept" | grep -c . || true)

  if [ "$found" != 0 ]; then
    status=1
    echo "campaign $target: FOUND $found input(s) after $runs executions:"
    grep -E 'ERROR|^fuzz:|SUMMARY' "$w/log" | head -n 20 || true
    for a in "$w/found"/*; do
      echo "--- input $(basename "$a") as hexadecimal text:"
      tohex "$a"
    done
  elif [ "$merge" = 1 ]; then
    rm -f "$fuzz_here/corpus/$target"/campaign-*.hex
    for f in $kept; do
      name=campaign-$(sha1sum "$hand/$f" | cut -c1-12)
      { echo "# kept by fuzz/campaign.sh: covers edges the other inputs here do not"; tohex "$hand/$f"; } \
        > "$fuzz_here/corpus/$target/$name.hex"
    done
  fi
  rate=$((runs / (took > 0 ? took : 1)))
  echo "campaign $target: ${took}s, $jobs jobs, $runs executions ($rate a second), coverage $cov edges, $nkept inputs kept, $found found"
  table+="| \`fuzz_$target\` | ${took} s | $jobs | $runs | $rate | ${cov:-?} | $nkept | $found |"$'\n'
done
echo
printf '%s' "$table"
exit $status
