# Sourced by the scripts that run other programs (the X server and its tools, the
# packaging tools) before they start anything.
#
# need_tools TOOL...: calls the script's own fail with "TOOL is missing: run
# scripts/install-deps.sh" for the first TOOL that is not on the PATH.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
  done
}
