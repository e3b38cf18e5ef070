# shellcheck shell=bash
# Throwaway Debian roots for the CI scripts, which source this file; run as root. One way to
# make a root and one way into it, for the build roots, .ci/fresh's and .ci/newcomer's
# systems and the boot guests' (extract).
#
#   root_bootstrap VARIANT RELEASE TARGET [OPTION...]
#                                         mmdebstrap's VARIANT of RELEASE (a number or a
#                                         suite, as .ci/lib/releases.sh names them) into TARGET,
#                                         a folder or a tarball, with its further OPTIONs.
#   root_enter DIR DEV USER COMMAND [SECONDS]
#                                         runs COMMAND in the root DIR as USER, with /dev
#                                         and /sys as DEV says (.ci/bin/root-enter says how),
#                                         for at most SECONDS if given (time_limit).
#
# The build roots:
#   root_create RELEASE DIR [PACKAGE...]  makes DIR a fresh root of RELEASE: essential, apt,
#                                         build-essential and mount, apt's lists of that
#                                         day, a user "builder" whose home is BUILDER_HOME,
#                                         .ci/bin/apt-install as /usr/local/sbin/apt-install,
#                                         and with it the PACKAGEs.
#   root_run DIR USER COMMAND             root_enter DIR nodes USER COMMAND: COMMAND with
#                                         sh -e inside DIR as USER (root or builder).
#   root_put DIR FOLDER FILE...           copies the FILEs into FOLDER of the builder's
#                                         home in DIR, the builder's to change.
#   root_destroy DIR                      removes DIR.
#   buildroot_machine_tools               installs on the machine what making and
#                                         entering the roots runs there; each script
#                                         that makes roots calls it first.
# It sources .ci/lib/releases.sh, whose names and archive it uses, and .ci/lib/step.sh.
#
# A build root holds the Essential packages, apt, build-essential and mount, whose umount
# .ci/bin/root-enter runs inside: mmdebstrap's buildd variant has it only before mmdebstrap 1.4.
#
# Each release is bootstrapped once per cache (into $BUILDROOT_CACHE, by default
# build-roots/ under the current directory); every build root of it is unpacked from that
# tarball.
#
# Why the machine stays as it was, however a caller ends: nothing is mounted in the
# machine's own mount namespace. mmdebstrap works in a mount namespace of its own, and every
# root_enter in a mount and PID namespace of its own, whose mounts go when its last process
# does. Its processes all die when root_enter's unshare is killed (SIGKILL: unshare ignores
# SIGTERM and SIGINT while it waits) or when a signal reaches the process group, as a
# cancelled job or ^C sends it. So root_destroy, or the removal of a step's work folder that
# holds roots, meets plain files only, and a root may be deleted while something still runs
# in it.

. .ci/lib/releases.sh
. .ci/lib/step.sh
BUILDROOT_CACHE=${BUILDROOT_CACHE:-$PWD/build-roots}
BUILDROOT_ENTER=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../bin/root-enter")
# The builder's account in every build root, and its home there.
BUILDROOT_BUILDER=(builder 1000)
# shellcheck disable=SC2034 # used by the scripts that source this one
BUILDER_HOME=/home/${BUILDROOT_BUILDER[0]}

# The tools that make and enter the roots: mmdebstrap, and pivot_root, which is
# util-linux-extra's from testing on, util-linux's before.
buildroot_machine_tools() {
  .ci/bin/apt-install mmdebstrap "util-linux-extra|util-linux"
}

root_bootstrap() {
  local variant=$1 release=$2 target=$3 suite opts=()
  shift 3
  suite=$(release_suite "$release") || return 1
  # The option stays in the root, for its own updates.
  if release_rolling "$release"; then opts=(--aptopt='Acquire::Check-Valid-Until "false"'); fi
  unshare --mount --propagation private mmdebstrap --quiet --mode=root --variant="$variant" \
    "${opts[@]}" "$@" "$suite" "$target" "$MIRROR"
}

# buildroot_tarball RELEASE: prints the cached tarball of RELEASE, bootstrapping it first if
# there is none. One bootstrap per release even when several callers ask at once; written
# under a temporary name, so that one cut short leaves no tarball behind.
buildroot_tarball() {
  local release=$1 tarball=$BUILDROOT_CACHE/$1.tar
  mkdir -p "$BUILDROOT_CACHE" || return 1
  (
    flock 9 || exit 1
    [ -s "$tarball" ] && exit 0
    rm -f "$tarball.part"
    # Its lists are kept, so that a root installs packages without an update of its own.
    root_bootstrap buildd "$release" "$tarball.part" --include=mount --format=tar \
      --skip=cleanup/apt/lists >&2 || { rm -f "$tarball.part"; exit 1; }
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
  local name=${BUILDROOT_BUILDER[0]} id=${BUILDROOT_BUILDER[1]}
  echo "$name:x:$id:$id:$name:/home/$name:/bin/bash" >>"$dir/etc/passwd"
  echo "$name:x:$id:" >>"$dir/etc/group"
  echo "$name:*:19000:0:99999:7:::" >>"$dir/etc/shadow"
  install -d -o "$id" -g "$id" -m 755 "$dir/home/$name" || return 1
  install -m 755 .ci/bin/apt-install "$dir/usr/local/sbin/" || return 1
  [ "$#" = 0 ] || root_run "$dir" root "apt-install $*"
}

# root_enter DIR DEV USER COMMAND [SECONDS]: .ci/bin/root-enter as the first process of a mount
# and PID namespace of its own; given SECONDS, the namespace is killed after that long
# (time_limit), and the status is then 137.
root_enter() {
  local bound=()
  [ -z "${5:-}" ] || bound=(time_limit "$5" "the command in $1")
  "${bound[@]}" unshare --mount --pid --fork --kill-child -- \
    /bin/sh "$BUILDROOT_ENTER" "$1" "$2" "$3" "$4"
}

root_run() {
  root_enter "$1" nodes "$2" "$3"
}

root_put() {
  local dir=$1 folder=$2 name=${BUILDROOT_BUILDER[0]} id=${BUILDROOT_BUILDER[1]}
  shift 2
  install -d -o "$id" -g "$id" "$dir/home/$name/$folder" || return 1
  cp -a "$@" "$dir/home/$name/$folder/" || return 1
  chown -R "$id:$id" "$dir/home/$name/$folder"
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
