# What fuzz/run.sh and fuzz/campaign.sh share, sourced by both: the targets a fuzz
# build holds, their seeds, the environment each runs in, and the corpus's text form.

# The corpus's text form: hexadecimal digit pairs, "#" lines as remarks.
unhex() { perl -0777 -ne 's/^#.*$//mg; s/[^0-9A-Fa-f]//g; print pack("H*", $_)' "$1"; }
tohex() { perl -0777 -ne 'print join("\n", unpack("(H64)*", $_)), "\n"' "$1"; }

# prefixed OUT PREFIX_HEX FILE [BYTES]: the file's bytes (at most BYTES of them) behind a
# few header bytes.
prefixed() {
  { printf '%s' "$2" | perl -ne 'print pack("H*", $_)'; head -c "${4:-999999999}" "$3"; } > "$1"
}

# fuzz_targets BUILD_DIR: the names of the libFuzzer targets the build made (bin/fuzz_NAME).
fuzz_targets() {
  local exe
  for exe in "$1"/bin/fuzz_*; do
    [ -x "$exe" ] && basename "$exe" | sed 's/^fuzz_//'
  done
}

# fuzz_all_targets: every target fuzz/CMakeLists.txt builds (its VARNEL_FUZZ_TARGETS).
fuzz_all_targets() {
  sed -n 's/^set(VARNEL_FUZZ_TARGETS \(.*\))$/\1/p' "$fuzz_here/CMakeLists.txt"
}

# make_seeds TARGET OUT_DIR [PROGRAM_DIR]: the target's seeds as files: its corpus in the
# repository and, from a plain build's program folder, what the game ships that it reads.
make_seeds() {
  local target=$1 out=$2 program=${3:-} seed
  mkdir -p "$out"
  for seed in "$fuzz_here/corpus/$target"/*.hex; do
    [ -f "$seed" ] && unhex "$seed" > "$out/$(basename "$seed" .hex)"
  done
  [ -n "$program" ] || return 0
  case $target in
    stage_loader)
      # The first 4096 bytes of each shipped script: the cipher works byte by byte, so a
      # prefix deciphers to the script's first records, of every kind. Whole (24 and 12 KB)
      # they would hold every mutation at that length, and the loader's passes over every
      # digit, traced for coverage, cost about 10 us a KB (a tenth of the 100 us an input may take).
      [ -f "$program/data/1.std" ] && prefixed "$out/shipped-std" 00 "$program/data/1.std" 4096
      [ -f "$program/data/1.bsd" ] && prefixed "$out/shipped-bsd" 01 "$program/data/1.bsd" 4096 ;;
    surface)
      # kzako1.bmp is 27 x 24: asked at its own size, keyed at the top-left.
      [ -f "$program/data/grf/kzako1.bmp" ] && prefixed "$out/shipped-kzako1" 001A1700 "$program/data/grf/kzako1.bmp" ;;
  esac
  return 0
}

# target_env TARGET: the environment settings a target runs with, as NAME=VALUE words.
# The game fuzzer's games free some 15 MB each: a smaller quarantine than
# AddressSanitizer's 256 MB default still catches a use after free within a game,
# without the page faults of a heap that grows by that much for every input.
target_env() {
  local asan=${ASAN_OPTIONS:-}
  [ "$1" = game ] && asan=${asan:+$asan:}quarantine_size_mb=16
  echo "ASAN_OPTIONS=$asan"
}

# fuzz_program_env PROGRAM_DIR: the game fuzzer plays the plain build's program folder and
# test stages; the leaks that fontconfig keeps for itself are the suppressed ones of the
# sanitizer build.
fuzz_program_env() {
  export LSAN_OPTIONS=suppressions=$fuzz_here/../tests/sanitizer-suppressions/lsan.supp
  if [ -n "${1:-}" ]; then
    export VARNEL_FUZZ_PROGRAM=$1 VARNEL_FUZZ_STAGES=$1/../stage-scripts
  fi
}
