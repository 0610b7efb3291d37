# Sourced by the tests that install Debian packages: a throwaway root, this machine's
# root under an overlay whose upper layer is the test's, in a mount namespace of its own,
# so that the machine itself is never touched.
#
# throwaway_root WORK BODY: makes the root at WORK/merged (upper layer WORK/upper), writes
# what the root holds to WORK/before, runs the bash script BODY (with in_root, in_root_fail,
# root_dir and WORK as its first argument), and when BODY succeeds writes WORK/after and,
# in WORK/left, anything named after the packages (the pattern BODY sets in left_pattern)
# that is still there; root_unchanged compares them.
# Returns 90 when the root cannot be made, whatever stood in the way (not root, no mount
# namespace, no overlay mounts, a propagation change refused), else BODY's status. What the
# namespace writes to standard error is in WORK/root.err.
throwaway_root_lib=${BASH_SOURCE[0]}
throwaway_root() {
  local work=$1 body=$2
  rm -f "$work/root-ready"
  unshare -m --propagation private bash -c '. "$0"; root_inside "$1" "$2"' "$throwaway_root_lib" "$work" "$body" 2>"$work/root.err"
  local rc=$?
  [ -f "$work/root-ready" ] || return 90
  return "$rc"
}

# In the mount namespace: the root, then the body.
root_inside() {
  local work=$1 body=$2
  root_dir=$work/merged
  root_upper=$work/upper
  mkdir -p "$root_upper" "$work/ovl-work" "$root_dir" || return 1
  mount -t overlay overlay -o "lowerdir=/,upperdir=$root_upper,workdir=$work/ovl-work" "$root_dir" || return 1
  local d
  for d in proc sys dev; do mount --rbind "/$d" "$root_dir/$d" || return 1; done
  : >"$work/root-ready"
  snapshot_root >"$work/before"
  left_pattern=""
  (. "$body" "$work") || return
  snapshot_root >"$work/after"
  if [ -n "$left_pattern" ]; then
    (cd "$root_dir" && find usr etc var opt -iname "$left_pattern" 2>/dev/null) >"$work/left"
  fi
}

# For BODY: ends it as failed, with LOG (if one is given and there) and the reason on
# standard error. in_root_fail REASON [LOG]
in_root_fail() {
  { [ -n "${2:-}" ] && [ -f "$2" ] && cat "$2"; echo "$1"; } >&2
  exit 1
}

# After BODY succeeded: true when the root is as it was before and nothing named after the
# packages is left; else says what differs.
root_unchanged() {
  local work=$1
  diff "$work/before" "$work/after" >&2 || { echo "the purge left the root changed (above)" >&2; return 1; }
  [ -s "$work/left" ] && { cat "$work/left" >&2; echo "the purge left these behind" >&2; return 1; }
  return 0
}

# A command in the root, with a clean environment (extra NAME=VALUE words may come first).
in_root() {
  chroot "$root_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root DEBIAN_FRONTEND=noninteractive "$@"
}

# What differs from this machine's root, beside what installing and purging may leave:
# dpkg's and apt's records, logs and caches, the caches that the desktop, icon and manual
# triggers rebuild, and the X server's compiled key maps. A folder the root already had,
# or a file it had with the same bytes (the library cache that ldconfig writes again), is
# no change: the overlay copies them up when something is made inside or written over them.
snapshot_root() {
  (cd "$root_upper" && find . -path ./tmp -prune -o -path ./var/lib/dpkg -prune -o -path ./var/lib/apt -prune \
    -o -path ./var/cache -prune -o -path ./var/log -prune -o -path ./root -prune -o -path ./run -prune \
    -o -path ./usr/share/applications/mimeinfo.cache -prune -o -path ./usr/share/icons/hicolor/icon-theme.cache -prune \
    -o -path ./var/lib/xkb -prune -o \( -type d -exec test -d "/{}" \; \) \
    -o \( -type f -exec cmp -s "/{}" "{}" \; \) -o -print | sort)
}

# After throwaway_root WORK BODY returned RC: 0 when BODY passed and the root is as it was;
# 90 when no root can be made, which it says on standard output as NAME's line; else what
# the namespace wrote, and a failure. throwaway_root_verdict NAME WORK RC
throwaway_root_verdict() {
  local name=$1 work=$2 rc=$3
  case $rc in
    0) root_unchanged "$work" ;;
    90) echo "$name: no throwaway root can be made here: $(tail -n 1 "$work/root.err")"; return 90 ;;
    *) cat "$work/root.err"; echo "$name: in the throwaway root (status $rc)"; return 1 ;;
  esac
}
