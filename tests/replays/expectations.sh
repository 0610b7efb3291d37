# shellcheck shell=bash
# Sourced by the tests that pin figures of the shipped stage. expected NAME prints the
# figure NAME of tests/replays/expectations.txt, the file that tests/replays/record.sh
# measures; a name the file lacks fails with a line on standard error.
expectations_file=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/expectations.txt
expected() {
  awk -v k="$1" '$1 == k { print $2; found = 1 } END { exit !found }' "$expectations_file" ||
    { echo "no figure $1 in $expectations_file (tests/replays/record.sh measures them)" >&2; return 1; }
}
