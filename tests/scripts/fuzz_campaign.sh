#!/usr/bin/env bash
# fuzz/campaign.sh changes a corpus only after a merge that succeeded, and every step that
# fails ends it with status 1 and a sentence saying which. Fake targets in a copy of fuzz/
# play libFuzzer's part: a fuzzing run, a merge and a coverage run, each as the case has it.
# Arguments: PROGRAM_DIR BUILD_DIR SOURCE_DIR
set -u
src=$(cd "$3" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "fuzz_campaign: $*"; failed=1; }

mkdir -p "$work/fuzz" "$work/build-fuzz/bin"
cp "$src/fuzz/campaign.sh" "$src/fuzz/targets.sh" "$work/fuzz/"

# fake NAME FUZZ MERGE: a target whose fuzzing run does FUZZ and whose merge does MERGE
# (shell commands; the merge's folders are $1 and $2); its coverage run prints libFuzzer's
# line. Its corpus holds a hand-written seed and two inputs of an earlier campaign.
fake() {
  cat > "$work/build-fuzz/bin/fuzz_$1" <<FAKE
#!/usr/bin/env bash
case " \$* " in
  *" -merge=1 "*) set -- "\${@: -2:1}" "\${@: -1}"; $3 ;;
  *" -runs=0 "*) echo "#2 INITED cov: 7 ft: 7 corp: 2/4b exec/s: 0 rss: 30Mb" ;;
  *) $2 ;;
esac
FAKE
  chmod +x "$work/build-fuzz/bin/fuzz_$1"
  mkdir -p "$work/fuzz/corpus/$1"
  printf '# a seed\n6869\n' > "$work/fuzz/corpus/$1/seed.hex"
  printf '# kept by fuzz/campaign.sh\n6161\n' > "$work/fuzz/corpus/$1/campaign-aaaaaaaaaaaa.hex"
  printf '# kept by fuzz/campaign.sh\n6262\n' > "$work/fuzz/corpus/$1/campaign-bbbbbbbbbbbb.hex"
}
fuzzes='echo "#1000: cov: 7 ft: 7 corp: 2 exec/s: 1000"'
merges='printf "new input" > "$1/found-by-merge"; echo "MERGE-OUTER: 1 new files with 1 new features added; 1 new coverage edges"'

# Each case: the target, its fuzzing run, its merge, and what the campaign must say.
cases=(
  "merge_fails|$fuzzes|echo 'merge broke' >&2; exit 1|the merge ended with status 1"
  "merge_silent|$fuzzes|exit 0|the merge ended without saying what it kept"
  "prints_nothing|exit 0|exit 0|printed no count of executions"
  "run_fails|echo 'cannot start' >&2; exit 1|$merges|ended with status 1 and kept no input that fails"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name fuzz merge said <<<"$c"
  fake "$name" "$fuzz" "$merge"
  before=$(cd "$work/fuzz/corpus/$name" && grep -r . | sort)
  (cd "$work" && bash fuzz/campaign.sh --targets "$name" 1 1) > "$work/out" 2> "$work/err"
  status=$?
  [ "$status" = 1 ] || fail "$name: status $status, not 1"
  grep -q "^campaign $name: .*$said" "$work/err" || fail "$name: no sentence saying '$said': $(head -n 3 "$work/err")"
  after=$(cd "$work/fuzz/corpus/$name" && grep -r . | sort)
  [ "$after" = "$before" ] || fail "$name: the corpus changed: $after"
done

# A merge that succeeds replaces the earlier campaign's inputs by what it kept, and only those.
fake merges "$fuzzes" "$merges"
(cd "$work" && bash fuzz/campaign.sh --targets merges 1 1) > "$work/out" 2> "$work/err" ||
  fail "a good campaign ended with status $?: $(head -n 3 "$work/err")"
kept=$(cd "$work/fuzz/corpus/merges" && ls)
[ "$kept" = "campaign-$(printf 'new input' | sha1sum | cut -c1-12).hex
seed.hex" ] || fail "after a good merge the corpus holds: $kept"
grep -q "1 inputs kept" "$work/out" || fail "the good campaign's report: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "the good campaign said on standard error: $(head -n 3 "$work/err")"

[ "$failed" = 0 ] && echo "fuzz_campaign: the corpus changes only after a merge that succeeded; each failure is said"
exit "$failed"
