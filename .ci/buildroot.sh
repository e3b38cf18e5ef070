# shellcheck shell=bash
# Throwaway Debian build roots for the CI scripts, which source this file; run as root.
#
#   root_create RELEASE DIR [PACKAGE...]  makes DIR a fresh root of RELEASE (a number or a
#                                         suite, as .ci/releases.sh names them): essential, apt,
#                                         build-essential and mount, apt's lists of that
#                                         day, the PACKAGEs installed, a user "builder"
#                                         whose home is /home/builder.
#   root_run DIR USER COMMAND             runs COMMAND with sh -e inside DIR as USER (root
#                                         or builder), in its home, with a fresh
#                                         environment (HOME, USER, PATH, LOGNAME, SHELL):
#                                         what COMMAND needs besides, it sets itself.
#                                         Standard input, output and error are the caller's;
#                                         the status is COMMAND's.
#   root_destroy DIR                      removes DIR.
#   buildroot_machine_tools               installs on the machine what making and
#                                         entering the roots runs there; each script
#                                         that makes roots calls it first.
# It sources .ci/releases.sh, whose names and archive it uses.
#
# A root holds the Essential packages, apt, build-essential and mount, whose umount
# root_run runs inside: mmdebstrap's buildd variant has it only before mmdebstrap 1.4.
#
# Each release is bootstrapped once per cache (mmdebstrap, into $BUILDROOT_CACHE, by default
# build-roots/ under the current directory); every root of it is unpacked from that tarball.
#
# Why the machine stays as it was, however a caller ends: nothing is mounted in the
# machine's own mount namespace. mmdebstrap and every root_run work in a mount and PID
# namespace of their own, whose mounts (/proc, a /dev of its own, a read-only /sys) go when
# its last process does. Its processes all die when root_run's unshare is killed (SIGKILL:
# unshare ignores SIGTERM and SIGINT while it waits) or when a signal reaches the process
# group, as a cancelled job or ^C sends it. So root_destroy
# meets plain files only, and a root may be deleted while something still runs in it. The
# root is entered with pivot_root, not chroot: the kernel refuses a user namespace to a
# chrooted process, and the tests build theirs.

. .ci/releases.sh
. .ci/install.sh
BUILDROOT_CACHE=${BUILDROOT_CACHE:-$PWD/build-roots}

# The tools that make and enter the roots (pivot_root among them).
buildroot_machine_tools() {
  machine_install mmdebstrap
  machine_install_pivot_root
}

# buildroot_tarball RELEASE: prints the cached tarball of RELEASE, bootstrapping it first if
# there is none. One bootstrap per release even when several callers ask at once; written
# under a temporary name, so that one cut short leaves no tarball behind.
buildroot_tarball() {
  local release=$1 tarball=$BUILDROOT_CACHE/$1.tar suite
  mkdir -p "$BUILDROOT_CACHE" || return 1
  (
    flock 9 || exit 1
    [ -s "$tarball" ] && exit 0
    rm -f "$tarball.part"
    suite=$(release_suite "$release") || exit 1
    # The option stays in the root, for its own updates.
    local opts=()
    if release_rolling "$release"; then
      opts=(--aptopt='Acquire::Check-Valid-Until "false"')
    fi
    # Its lists are kept, so that a root installs packages without an update of its own.
    unshare --mount --propagation private mmdebstrap --quiet --mode=root --variant=buildd \
      --include=mount --format=tar --skip=cleanup/apt/lists "${opts[@]}" \
      "$suite" "$tarball.part" "$MIRROR" >&2 || { rm -f "$tarball.part"; exit 1; }
    mv "$tarball.part" "$tarball"
  ) 9>"$BUILDROOT_CACHE/$release.lock" || return 1
  echo "$tarball"
}

root_create() {
  local release=$1 dir=$2 tarball
  shift 2
  tarball=$(buildroot_tarball "$release") || return 1
  mkdir "$dir" || return 1
  tar -xf "$tarball" -C "$dir" || return 1
  # The machine's network names, so that the root resolves its own host name (sudo asks).
  cp /etc/resolv.conf /etc/hosts "$dir/etc/" || return 1
  # passwd, with useradd, is no part of the essential set.
  echo 'builder:x:1000:1000:builder:/home/builder:/bin/bash' >>"$dir/etc/passwd"
  echo 'builder:x:1000:' >>"$dir/etc/group"
  echo 'builder:*:19000:0:99999:7:::' >>"$dir/etc/shadow"
  install -d -o 1000 -g 1000 -m 755 "$dir/home/builder" || return 1
  [ "$#" = 0 ] && return 0
  root_run "$dir" root "DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends $*"
}

# buildroot_enter DIR USER COMMAND: what root_run runs in its new namespaces.
# shellcheck disable=SC2016 # expanded by the inner shells
buildroot_enter='
  dir=$1
  mount --make-rprivate /
  mount --bind "$dir" "$dir"
  mount -t proc -o nosuid,nodev,noexec proc "$dir/proc"
  mount --rbind /sys "$dir/sys"
  mount -o remount,bind,ro "$dir/sys"
  mount -t tmpfs -o mode=755,nosuid tmpfs "$dir/dev"
  for node in null zero full random urandom tty; do
    : >"$dir/dev/$node"
    mount --bind "/dev/$node" "$dir/dev/$node"
  done
  mkdir "$dir/dev/pts" "$dir/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$dir/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$dir/dev/shm"
  ln -s pts/ptmx "$dir/dev/ptmx"
  ln -s /proc/self/fd "$dir/dev/fd"
  ln -s /proc/self/fd/0 "$dir/dev/stdin"
  ln -s /proc/self/fd/1 "$dir/dev/stdout"
  ln -s /proc/self/fd/2 "$dir/dev/stderr"
  cd "$dir"
  pivot_root . mnt
  shift
  exec chroot . /bin/sh -ec '\''
    umount -l /mnt
    user=$1
    home=$(getent passwd "$user" | cut -d : -f 6)
    cd "$home"
    if [ "$user" = root ]; then
      exec env -i HOME="$home" USER=root LOGNAME=root SHELL=/bin/sh \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -ec "$2"
    fi
    # Not exec: the kernel forgets the signal that kills this process with root_run once
    # its credentials change, and this one, the first of the PID namespace, takes the rest
    # with it.
    setpriv --reuid="$user" --regid="$user" --init-groups --reset-env /bin/sh -ec "$2"
  '\'' sh "$@"
'

root_run() {
  unshare --mount --pid --fork --kill-child -- /bin/sh -ec "$buildroot_enter" sh "$@"
}

root_destroy() {
  local dir=$1
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  # Never the case by the design above; checked, since rm would then reach the machine.
  if findmnt -rn -o TARGET | grep -qF "$dir/"; then
    echo "FAIL: something is mounted below $dir; not removing it" >&2
    return 1
  fi
  rm -rf --one-file-system "$dir"
}
