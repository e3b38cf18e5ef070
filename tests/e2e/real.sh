#!/usr/bin/env bash
# Runs hostcard against the real dpkg, pacman, nix-env and lspci, each fed
# crafted data inside a private mount namespace, so the rows they produce are
# known in advance. Each case drives exactly one real program; whatever else
# the card needs comes from fixtures or canned stubs.
#
# usage: tests/e2e/real.sh HOSTCARD_BINARY
# exit:  0 all ran cases passed, 1 a case failed, 77 no mount namespace here
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 HOSTCARD_BINARY" >&2
  exit 2
fi
bin=$(realpath "$1")
fix=$(cd "$(dirname "$0")" && pwd)/real

. "$(dirname "$0")/lib.sh"
find_namespace
ns=("${NS[@]}")
tmp=$WORK
mkdir "$tmp/cwd" "$tmp/home" # cwd has no ascii/, so the family's text logo shows

# Runs inside the namespace: bind each SRC over DST read-only, then exec the
# rest. Read-only, because none of the programs may write to what they read.
# shellcheck disable=SC2016 # expanded by the inner shell
inner='while [ "$1" != -- ]; do
  mount --bind -o ro "$1" "$2" || { echo "setup: cannot mount $1 on $2" >&2; exit 125; }
  shift 2
done
shift
exec "$@"'

# Memory and cpu rows are the same known values in every case.
common_mounts=("$fix/meminfo" /proc/meminfo "$fix/cpuinfo" /proc/cpuinfo)
# A real nix-env writing to the host's /nix would mean the redirection below
# stopped working: make that fail loudly instead of touching the system.
if [ -d /nix ]; then
  mkdir "$tmp/no-nix"
  common_mounts+=("$tmp/no-nix" /nix)
fi

# stubs DIR: the fixed identity of the test machine.
stubs() {
  mkdir -p "$1"
  cat >"$1/uname" <<'EOF'
#!/bin/sh
case "$1" in
  -r) echo 6.1.0-42-amd64 ;;
  -n) echo testbox ;;
  *) exit 1 ;;
esac
EOF
  printf '#!/bin/sh\necho tester\n' >"$1/whoami"
  # Package cases are not about the gpu row: a canned listing keeps them
  # independent of lspci.
  printf '#!/bin/sh\necho "00:02.0 VGA compatible controller: Intel Corporation HD Graphics 620 (rev 02)"\n' >"$1/lspci"
  chmod +x "$1"/*
}

# expect LOGO_WORDS DISTRO PACKAGES GPU
expect() {
  printf 'no ascii, but thats %s\n' "$1" >"$tmp/logo"
  local LOGO=$tmp/logo DIST=$2 PKGS=$3 GPU=$4 KERNEL=6.1.0-42-amd64 HOST=tester@testbox
  # 16318480 kB and 9876543 kB: each is divided by 1024 before subtracting
  # (15936 - 9645); dividing the difference would give 6290.
  local MEM='6291 / 15936 MiB (9645 MiB available)'
  local CPU='Intel(R) Core(TM) i7-10750H CPU @ 2.60GHz'
  expected_card
}

# check_real NAME STUBDIR OS_RELEASE EXPECTED_FILE [SRC DST]... [-- VAR=VALUE...]
check_real() {
  local name=$1 stub=$2 osrel=$3 exp=$4
  shift 4
  local mounts=() envs=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    mounts+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  envs=("$@")
  local got=$tmp/$name.out err=$tmp/$name.err rc
  (cd "$tmp/cwd" && "${ns[@]}" sh -c "$inner" inner \
    "${common_mounts[@]}" "$osrel" /etc/os-release "${mounts[@]}" -- \
    timeout 30 env -i PATH="$stub:/usr/bin:/bin" HOME="$tmp/home" "${envs[@]}" "$bin") \
    >"$got" 2>"$err" </dev/null
  rc=$?
  judge "$name" "$exp" "$got" "$err" "$rc"
}

on_path() { PATH=/usr/bin:/bin command -v "$1" >/dev/null; }

# dpkg: the status file holds ii, hi (held), rc (config files left) and iHR
# (half-installed) entries; only the three ii lines count. The rc package's
# name contains "ii", so an unanchored grep would say 4.
if ! on_path dpkg; then
  skip "dpkg not installed"
else
  d=$tmp/dpkg
  mkdir -p "$d/db/updates"
  cp "$fix/dpkg-status" "$d/db/status"
  stubs "$d/bin"
  expect necrokall 'Debian GNU/Linux 12 (bookworm)' '3 (apt)' 'Intel HD Graphics 620' >"$d/exp"
  check_real dpkg "$d/bin" "$fix/os-release-debian" "$d/exp" "$d/db" /var/lib/dpkg
fi

# pacman: a local database of three packages, one with a dash in its name.
if ! on_path pacman; then
  skip "pacman not installed"
elif [ ! -d /var/lib/pacman ] || [ ! -f /etc/pacman.conf ]; then
  skip "pacman has no /var/lib/pacman or /etc/pacman.conf to mount over"
else
  d=$tmp/pacman
  mkdir -p "$d/db/local"
  echo 9 >"$d/db/local/ALPM_DB_VERSION"
  for p in bash/5.2.026-2 linux/6.9.1.arch1-1 xorg-server/21.1.13-1; do
    mkdir "$d/db/local/${p%/*}-${p#*/}"
    printf '%%NAME%%\n%s\n\n%%VERSION%%\n%s\n\n' "${p%/*}" "${p#*/}" >"$d/db/local/${p%/*}-${p#*/}/desc"
  done
  # The host's config may name other paths or repos; this one only says
  # where the database is.
  printf '[options]\nDBPath = /var/lib/pacman/\nArchitecture = auto\n' >"$d/pacman.conf"
  stubs "$d/bin"
  expect 'arch btw' 'Arch Linux' '3 (pacman)' 'Intel HD Graphics 620' >"$d/exp"
  check_real pacman "$d/bin" "$fix/os-release-arch" "$d/exp" \
    "$d/db" /var/lib/pacman "$d/pacman.conf" /etc/pacman.conf
fi

# nix-env: a throw-away store, state dir and profile holding two packages,
# installed by the real nix-env first. Zero would prove nothing, since
# "nix-env: not found" also counts as 0 lines.
if ! on_path nix-env; then
  skip "nix-env not installed"
else
  d=$tmp/nix
  mkdir -p "$d/etc"
  # Local builds as the current user, never a substituter.
  printf 'build-users-group =\nsubstituters =\nsandbox = false\n' >"$d/etc/nix.conf"
  nixenv=(NIX_STORE_DIR="$d/store" NIX_STATE_DIR="$d/var" NIX_LOG_DIR="$d/log" NIX_CONF_DIR="$d/etc")
  stubs "$d/bin"
  if ! (cd "$tmp/cwd" && "${ns[@]}" sh -c "$inner" inner "${common_mounts[@]}" -- \
    timeout 60 env -i PATH=/usr/bin:/bin HOME="$tmp/home" "${nixenv[@]}" \
    nix-env -f "$fix/nix-packages.nix" -i) >"$d/setup.log" 2>&1 </dev/null; then
    echo "FAIL nix-env (could not install the fixture profile)"
    sed 's/^/  /' "$d/setup.log"
    failed=$((failed + 1))
  else
    expect 'NIX POBEDA' 'NixOS 24.05 (Uakari)' '2 (nix)' 'Intel HD Graphics 620' >"$d/exp"
    check_real nix-env "$d/bin" "$fix/os-release-nixos" "$d/exp" -- "${nixenv[@]}"
  fi
fi

# lspci: the real lspci reads a config-space dump, so the names come from the
# installed pci.ids. The radeon dump lists a USB controller first, then a VGA
# device whose name nests "(PRO)" before "(rev 80)": everything from the first
# "(" to the last ")" goes. The server dump lists a 3D controller before the
# VGA one, and the first match is the one named.
real_lspci=$(PATH=/usr/sbin:/usr/bin:/sbin:/bin command -v lspci)
if [ -z "$real_lspci" ]; then
  skip "lspci not installed"
  skipped=$((skipped + 1)) # both lspci cases
else
  for c in 'radeon|Advanced Micro Devices, Inc. AMD/ATI RV350/M10 / RV360/M11 Mobility Radeon 9600' \
    'server|NVIDIA GV100GL Tesla V100 PCIe 16GB'; do
    name=lspci-${c%%|*}
    d=$tmp/$name
    stubs "$d/bin"
    # Names from the pci.ids database alone: udev's hwdb, where present, may
    # carry a different snapshot of it.
    printf '#!/bin/sh\nexec %q -A dump -O dump.name=%q -O hwdb.disable=1 "$@"\n' \
      "$real_lspci" "$fix/gpu-${c%%|*}.dump" >"$d/bin/lspci"
    # Keeps the packages row known without involving the real dpkg.
    printf '#!/bin/sh\nprintf "ii  base-files\\nii  bash\\nrc  nano\\n"\n' >"$d/bin/dpkg"
    chmod +x "$d/bin/dpkg"
    expect necrokall 'Debian GNU/Linux 12 (bookworm)' '2 (apt)' "${c#*|}" >"$d/exp"
    check_real "$name" "$d/bin" "$fix/os-release-debian" "$d/exp"
  done
fi

finish
