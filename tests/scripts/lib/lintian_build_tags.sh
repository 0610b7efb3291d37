# Sourced by the package tests, which run lintian with --display-info.
#
# build_tags LINTIAN_OUTPUT BUILD_DIR: prints the tags among lintian's that say a binary
# was not built as Debian builds its packages (without its hardening flags, or with the
# sections that dh_strip takes out), and returns 0 when there are some. A build that is
# not hardened (the sanitizers', or one configured without VARNEL_HARDENING) is held only
# to the stripping.
build_tags() {
  local tags=binary-has-unneeded-section
  grep -qx 'VARNEL_HARDENED:INTERNAL=ON' "$2/CMakeCache.txt" && tags="$tags|hardening-no-"
  grep -E ": ($tags)" "$1"
}
