#!/usr/bin/env bash
# The unit tests share one process when run directly (ctest runs each alone): every
# test must set up the process-wide state it needs and leave none behind. Runs the
# whole binary once in its own order and twice shuffled with fixed seeds, so a
# failure here names an order that repeats.
# Arguments: program folder, build tree, source tree.
set -euo pipefail
program_dir=$1
tests="$program_dir/varnel_tests"
[ -x "$tests" ] || { echo "no unit test binary at $tests"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for order in "" "--gtest_shuffle --gtest_random_seed=1" "--gtest_shuffle --gtest_random_seed=2"; do
  # shellcheck disable=SC2086
  if ! "$tests" $order --gtest_brief=1 >"$tmp/out.txt" 2>&1; then
    echo "varnel_tests ${order:-in its own order} failed in one process:"
    grep -E '^\[  FAILED  \]|Failure|exception' "$tmp/out.txt" | head -40
    exit 1
  fi
  echo "one process ${order:-in its own order}: $(grep -E '^\[  PASSED  \]' "$tmp/out.txt")"
done
