#!/usr/bin/env bash
# shellcheck disable=SC2154 # fields assigns the names it is given, where shellcheck cannot see
# End-to-end: the card against one real program, dpkg, pacman, nix-env or lspci, fed
# crafted data, so that the row it produces is known in advance. Everything else the card
# needs comes from fixtures and stubs.
# usage: real.sh HOSTCARD_BINARY PROGRAM   (exit 77 when PROGRAM is not installed)
HOSTCARD=$(realpath "$1")
program=${2:-}
fix=$(cd "$(dirname "$0")" && pwd)/real
. "$(dirname "$0")/lib.sh"
case $program in
  dpkg | pacman | nix-env | lspci) ;;
  *) echo "usage: $0 HOSTCARD_BINARY dpkg|pacman|nix-env|lspci" >&2 && exit 2 ;;
esac
if ! real=$(command -v "$program"); then
  skip "$program is not installed"
  finish
fi

# real_case FAMILY DIST: a case on the fixed test machine, its distribution DIST of FAMILY,
# its release file real/os-release-FAMILY, without art, and with the real programs on PATH
# after the stubs. The stub for the program under test is taken away; where the program is
# pointed at the case's data by an option, a stub of that name runs it so.
real_case() {
  new_case
  rm -r "$T/cwd/ascii"
  family "$1" "$2"
  cp "$fix/os-release-$1" "$T/etc/os-release"
  cp "$fix/meminfo" "$T/proc/meminfo"
  cp "$fix/cpuinfo" "$T/proc/cpuinfo"
  stub uname 'case "$1" in -r) echo 6.1.0-42-amd64 ;; -n) echo testbox ;; *) exit 1 ;; esac'
  KERNEL=6.1.0-42-amd64 HOST=tester@testbox
  # 16318480 kB and 9876543 kB: each is divided by 1024 before subtracting (15936 - 9645);
  # dividing the difference would give 6290.
  MEM='6291 / 15936 MiB (9645 MiB available)'
  CPU='Intel(R) Core(TM) i7-10750H CPU @ 2.60GHz'
  # The package cases are not about the gpu row: a canned listing keeps them apart from
  # lspci.
  stub lspci 'echo "00:02.0 VGA compatible controller: Intel Corporation HD Graphics 620 (rev 02)"'
  GPU='Intel HD Graphics 620'
  rm "$T/bin/$program"
  PATHV=$T/bin:$PATH
}

case $program in
  dpkg)
    # The status file holds ii, hi (held), rc (config files left) and iHR (half-installed)
    # entries; only the three ii lines count. The rc package's name contains "ii", so an
    # unanchored grep would say 4. Left as it was, as dpkg -l must not write.
    real_case debian 'Debian GNU/Linux 12 (bookworm)'
    mkdir -p "$T/dpkg/updates"
    cp "$fix/dpkg-status" "$T/dpkg/status"
    stub dpkg "exec $(sq "$real") --admindir=$(sq "$T/dpkg")"' "$@"'
    unchanged "$T/dpkg"
    PKGS="3 (apt)"
    run_card
    check dpkg
    ;;
  pacman)
    # A local database of four packages, one with a dash in its name, named by the
    # case's own pacman.conf, and left as it was. One was installed as a dependency of
    # another, not asked for by name, and counts all the same.
    real_case arch 'Arch Linux'
    mkdir -p "$T/pacman/local"
    echo 9 >"$T/pacman/local/ALPM_DB_VERSION"
    for p in bash/5.2.026-2 linux/6.9.1.arch1-1 xorg-server/21.1.13-1 libxfont2/2.0.6-1; do
      mkdir "$T/pacman/local/${p%/*}-${p#*/}"
      printf '%%NAME%%\n%s\n\n%%VERSION%%\n%s\n\n' "${p%/*}" "${p#*/}" \
        >"$T/pacman/local/${p%/*}-${p#*/}/desc"
    done
    printf '%%REASON%%\n1\n\n' >>"$T/pacman/local/libxfont2-2.0.6-1/desc"
    printf '[options]\nDBPath = %s/pacman/\nArchitecture = auto\n' "$T" >"$T/pacman.conf"
    stub pacman "exec $(sq "$real") --config $(sq "$T/pacman.conf")"' "$@"'
    unchanged "$T/pacman"
    PKGS="4 (pacman)"
    run_card
    check pacman
    ;;
  nix-env)
    # A throw-away store, state directory and profile holding two packages, installed by
    # the real nix-env first. Zero would prove nothing, since "nix-env: not found" also
    # counts as 0 lines.
    real_case nixos 'NixOS 24.05 (Uakari)'
    # Nix fails to build a profile in a store whose path has a space: where the work
    # folder's has one, the store goes to a folder of its own.
    nix=$T/nix
    case $nix in *[[:space:]]*) scratch && nix=${SCRATCH[-1]} ;; esac
    mkdir -p "$nix" "$T/home"
    # Local builds as the current user, never a substituter.
    printf 'build-users-group =\nsubstituters =\nsandbox = false\n' >"$nix/nix.conf"
    # A real nix-env writing to this machine's profiles would mean that its redirection
    # stopped working: that fails the case.
    [ ! -d /nix/var/nix/profiles ] || unchanged /nix/var/nix/profiles
    nixenv=("$ENV" -i "${CASE_ENV[@]}" PATH="$PATHV" HOME="$T/home" NIX_STORE_DIR="$nix/store"
      NIX_STATE_DIR="$nix/var" NIX_LOG_DIR="$nix/log" NIX_CONF_DIR="$nix")
    # The install builds the profile and takes longer than a card: on a busy machine,
    # several seconds. The time given holds for this run alone: bash keeps an assignment
    # before a function's name for that call.
    CARD_SECONDS=$((30 * TIME_SCALE)) run_card "${nixenv[@]}" "$real" \
      -f "$fix/nix-packages.nix" --argstr sh "$(command -v sh)" \
      --argstr mkdir "$(command -v mkdir)" --argstr sleep "$(command -v sleep)" -i
    if [ "$(cat "$T/rc")" != 0 ]; then
      record nix-env "could not install the fixture profile, $(status_why "$(cat "$T/rc")"):
$(head -c 700 "$T/err")$(head -c 300 "$T/out")"
    else
      PKGS="2 (nix)"
      run_card "${nixenv[@]}" "$HOSTCARD"
      check nix-env
    fi
    ;;
  lspci)
    # The real lspci reads a configuration-space dump, with names from the installed
    # pci.ids alone (udev's hwdb, where present, may carry another snapshot of it). The
    # radeon dump lists a USB controller first, then a VGA device whose name nests "(PRO)"
    # before "(rev 80)": everything from the first "(" to the last ")" goes. The server
    # dump lists a 3D controller before the VGA one, and the first match is the one named.
    for c in 'radeon|Advanced Micro Devices, Inc. AMD/ATI RV350/M10 / RV360/M11 Mobility Radeon 9600' \
      'server|NVIDIA GV100GL Tesla V100 PCIe 16GB'; do
      real_case debian 'Debian GNU/Linux 12 (bookworm)'
      fields "$c" dump GPU
      stub lspci "exec $(sq "$real") -A dump -O dump.name=$(sq "$fix/gpu-$dump.dump") -O hwdb.disable=1"' "$@"'
      run_card
      check "lspci_$dump"
    done
    ;;
esac

finish
