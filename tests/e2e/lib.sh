# shellcheck shell=bash
# Shared by the end-to-end scripts: fixtures in place of the files the card reads at fixed
# paths, through the shim that every run preloads (fixtures.c), stub commands on PATH, and
# the card compared byte for byte. Nothing is mounted and no namespace is made, so the
# scripts run as any user, in a chroot or a container alike.
# Sourced with HOSTCARD set to the binary under test, HOSTCARD_FIXTURE_SHIM (from ctest's
# environment) to the built fixture shim, and SHIM, where a script has one, to a further
# shim for preload. A case that cannot run here is counted as skipped, and the script then
# exits 77, which ctest shows as Skipped; with HOSTCARD_REQUIRE_ALL set to anything but the
# empty string, a skip fails the run instead.
# Each run of the card is given CARD_SECONDS, so that a hang fails its own case in seconds;
# the work folder goes when the script ends, on SIGHUP, SIGINT or SIGTERM too.
set -u

# Every tool is found through PATH, as a packaging sandbox (Nix, Arch) has them at no fixed
# place; those that run where PATH is only a case's bin/ are looked up here, beforehand.
# shellcheck disable=SC2034 # used by the scripts that source this one
SH=$(command -v sh) PERL=$(command -v perl) ENV=$(command -v env) SLEEP=$(command -v sleep)

# shellcheck disable=SC2034 # used by the scripts that source this one
ESC=$'\e'
# shellcheck source=tests/card-look.sh
. "$(dirname "${BASH_SOURCE[0]}")/../card-look.sh"
# The card's fixed failure texts.
# shellcheck disable=SC2034 # used by the scripts that source this one
KERNEL_FAILS="Error getting kernel, how did we get there?" \
  HOSTNAME_FAILS="Error getting hostname, awful" \
  USERNAME_FAILS="Error getting username, nobody here but us chickens!" \
  UNKNOWN_GPU="Unknown GPU" GPU_NOT_FOUND="GPU not found"
passed=0
failed=0
skipped=0

# How long one run of the card may take, in seconds: a run natively takes well under one,
# so a few tell a hang from a busy machine. HOSTCARD_TEST_TIME_SCALE, the factor that cmake
# sets for a sanitizer build or an emulated one, stretches it; a script whose runs are
# slower by nature sets a longer one of its own after sourcing this.
TIME_SCALE=${HOSTCARD_TEST_TIME_SCALE:-1}
CARD_SECONDS=$((5 * TIME_SCALE))

WORK=$(mktemp -d)
SCRATCH=()
RUNNING=
# Ends a run of the card still going, then removes the work folder, so that no run goes on
# in it. Left to itself, bash on SIGHUP or SIGTERM runs its EXIT trap and leaves the run
# going; SIGINT it takes up only once the foreground command has ended, and then lets go,
# as that command did not die of it (timeout keeps a process group of its own). So each is
# trapped; and as bash runs a trap only between commands, run_card waits for the card in
# the background, where a trapped signal ends the wait at once.
end_script() {
  if [ -n "$RUNNING" ]; then
    kill -TERM "$RUNNING" 2>/dev/null
    wait "$RUNNING"
  fi
  chmod -R u+w "$WORK" "${SCRATCH[@]}" 2>/dev/null
  rm -rf "$WORK" "${SCRATCH[@]}"
}
# scratch: a further folder, at the end of SCRATCH, that goes with the work folder; in /tmp,
# for data whose path may not hold the blanks that TMPDIR's may.
scratch() { SCRATCH+=("$(mktemp -d /tmp/hostcard-e2e.XXXXXX)"); }
trap end_script EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The shims, for every case to preload.
if [ ! -f "${HOSTCARD_FIXTURE_SHIM:-}" ]; then
  echo "FAIL: HOSTCARD_FIXTURE_SHIM names no file; ctest sets it to the fixture shim it built"
  exit 1
fi
cp "$HOSTCARD_FIXTURE_SHIM" "$WORK/fixtures.so"
[ -z "${SHIM:-}" ] || cp "$SHIM" "$WORK/${SHIM##*/}"

# The stubs run from the work folder: where they cannot be executed, every case would fail
# with rows that do not say why.
printf '#!%s\n' "$SH" >"$WORK/executable" && chmod +x "$WORK/executable"
if ! "$WORK/executable" 2>/dev/null; then
  echo "FAIL: programs in $WORK cannot be executed, so the stub commands cannot run:" \
    "set TMPDIR to a folder on a file system mounted without noexec"
  exit 1
fi

# sq WORD: WORD quoted for any POSIX shell, as the stubs are written for whatever sh is.
# bash's printf %q may write $'...', which dash does not read.
sq() { printf "'%s'" "${1//\'/\'\\\'\'}"; }

# A fresh case in $T: a Debian machine with art, whose commands all answer.
# etc/os-release, proc/meminfo, proc/cpuinfo and dev/null are what the card opens at those
# paths (one that is absent stands for a file that cannot be opened), bin/ is the whole
# PATH, cwd/ the working directory. unchanged DIR... lists data that no run may change.
new_case() {
  T=$(mktemp -d "$WORK/case.XXXXXX")
  UNCHANGED=()
  mkdir -p "$T/etc" "$T/proc" "$T/dev" "$T/bin" "$T/cwd/ascii"
  ln -s /dev/null "$T/dev/null"
  # The shims are preloaded by a path relative to cwd/, as LD_PRELOAD splits its list at
  # the blanks and colons that the work folder's path may hold.
  ln -s "$WORK"/*.so "$T/"
  case_env
  printf 'MemTotal:       16318480 kB\nMemFree:         1000000 kB\nMemAvailable:    9876543 kB\n' \
    >"$T/proc/meminfo"
  printf 'processor\t: 0\nmodel name\t: Test CPU @ 3.00GHz\n\nprocessor\t: 1\nmodel name\t: Other CPU\n' \
    >"$T/proc/cpuinfo"
  printf 'debian\nart\n' >"$T/cwd/ascii/debian.txt"
  printf 'arch\nart\n' >"$T/cwd/ascii/arch.txt"
  printf 'nix\nart\n' >"$T/cwd/ascii/nix.txt"
  local tool
  for tool in sh grep wc head cat; do
    ln -s "$(command -v "$tool")" "$T/bin/$tool"
  done
  # Each stub logs its call, so that tests can tell what ran and in which order.
  stub uname 'case "$1" in -r) echo 6.1.0-test ;; -n) echo testhost ;; *) exit 2 ;; esac'
  stub whoami 'echo tester'
  stub lspci 'printf "00:02.0 VGA compatible controller: Intel Corporation UHD Graphics 620 (rev 02)\n00:14.0 USB controller: Intel Corporation Cannon Point USB\n"'
  stub dpkg 'printf "Desired=Unknown/Install\n||/ Name Version\n+++-====-====\nii  a 1\nii  b 2\nrc  c 3\nhi  d 4\n"'
  stub pacman 'printf "a\nb\nc\n"'
  stub nix-env 'printf "hello-2.12\n"'
  PATHV=$T/bin
  KERNEL=6.1.0-test
  HOST=tester@testhost
  MEM="6291 / 15936 MiB (9645 MiB available)"
  CPU="Test CPU @ 3.00GHz"
  GPU="Intel UHD Graphics 620"
  family debian
}

# family NAME [PRETTY_NAME]: makes the case's machine one of family NAME (debian, arch, nixos
# or unknown), whose release file names PRETTY_NAME, by default one of the family's; the
# card expected then shows that name, the count of the family's package stub, and the
# family's logo: its art in cwd/ascii as it is at this call, or its stand-in where that is
# no file. A case that changes the release file or the art afterwards says what it expects.
family() {
  local id=$1
  case $1 in
    debian) DIST="Debian GNU/Linux 12 (bookworm)" PKGS="2 (apt)" ;;
    arch) DIST="Arch Linux" PKGS="3 (pacman)" ;;
    nixos) DIST="NixOS 24.05 (Uakari)" PKGS="1 (nix)" id=nix ;;
    unknown) DIST="Plan 9" PKGS=unknown id=plan9 ;;
    *) echo "family: no family $1" >&2 && exit 2 ;;
  esac
  FAMILY=$1
  [ $# -lt 2 ] || DIST=$2
  printf 'NAME=%s\nPRETTY_NAME="%s"\nID=%s\n' "$id" "$DIST" "$id" >"$T/etc/os-release"
  if [ "$1" = unknown ]; then
    printf unknown >"$T/logo"
  elif [ -f "$T/cwd/ascii/$id.txt" ]; then
    cp "$T/cwd/ascii/$id.txt" "$T/logo"
  else
    logo_stand_in
  fi
}

# logo_stand_in: the card is expected with the one-line stand-in of the case's family for
# its logo, as its art cannot be read.
logo_stand_in() {
  local words
  case $FAMILY in
    debian) words=necrokall ;; arch) words="arch btw" ;; nixos) words="NIX POBEDA" ;;
  esac
  printf 'no ascii, but thats %s\n' "$words" >"$T/logo"
}

# commands_fail: the card is expected as when it can run no command at all: each command
# row shows its failure text, and the package count is its suffix alone.
commands_fail() {
  KERNEL=$KERNEL_FAILS HOST=$HOSTNAME_FAILS GPU=$UNKNOWN_GPU
  [ "$FAMILY" = unknown ] || PKGS=" ${PKGS#* }"
}

# fields ROW NAME...: splits the table row ROW at each "|" into the variables NAME..., the
# last taking the rest, lines and all.
fields() {
  local row=$1
  shift
  IFS='|' read -r -d '' "$@" < <(printf '%s' "$row") || true
}

# stub NAME BODY: a command on PATH that logs its name and arguments to $T/log, then
# runs BODY.
stub() {
  rm -f "$T/bin/$1" # never write through a link to the real tool
  printf '#!%s\necho "%s${*:+ $*}" >>%s\n%s\n' "$SH" "$1" "$(sq "$T/log")" "$2" >"$T/bin/$1"
  chmod +x "$T/bin/$1"
}

# unchanged DIR...: each DIR must be as it is now after every later run of the case (a
# database that a real program may only read).
unchanged() {
  local dir
  for dir; do
    UNCHANGED+=("$dir" "$(tree_sum "$dir")")
  done
}
# A sum of DIR's names, modes, times and contents.
tree_sum() { tar -C "$1" -cf - . | cksum; }

# The environment that puts the case's fixtures before the card: the fixture shim preloaded
# ahead of whatever the caller's LD_PRELOAD holds, into every program of the case. Under
# qemu-user into the emulated program alone, as the emulator and the wrapper that starts it
# are programs of this machine, which cannot load the shim; there it leaves the card's
# children without it. PRELOAD is the list that preload adds to; new_case sets both. A
# sanitizer runtime linked as a shared library (gcc's ASan) refuses to run behind a
# preloaded library unless told that the order is meant.
case_env() {
  CASE_ENV=(FIXTURE_ROOT="$T" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
  if [ -z "${HOSTCARD_EMULATED:-}" ]; then
    PRELOAD="../fixtures.so${LD_PRELOAD:+ $LD_PRELOAD}"
    CASE_ENV+=(LD_PRELOAD="$PRELOAD")
  else
    PRELOAD=../fixtures.so
    CASE_ENV+=(QEMU_SET_ENV="LD_PRELOAD=$PRELOAD,FIXTURE_CARD_ONLY=1")
  fi
}

# Runs the card: run_card [COMMAND...], by default the binary alone, the one place where it
# is started; a COMMAND runs it as its own last step. Standard input is the caller's. Leaves
# $T/out, $T/err and $T/rc; a case that could not be set up exits 125, with what failed in
# $T/setup; a run still going after CARD_SECONDS is sent SIGTERM (status 124), and SIGKILL
# 2 s later if it blocks that (status 137). timeout signals the card's whole process group,
# the commands it runs among them. It runs in the background, waited for (see end_script),
# with standard input handed on explicitly, since bash gives a background command the null
# device.
run_card() {
  [ $# -gt 0 ] || set -- "$HOSTCARD"
  (cd "$T/cwd" 2>"$T/setup" || exit 125
    exec timeout -k 2 "$CARD_SECONDS" "$ENV" "${CASE_ENV[@]}" PATH="$PATHV" "$@" \
      >"$T/out" 2>"$T/err") <&0 &
  RUNNING=$!
  local rc=0
  wait "$RUNNING" || rc=$?
  RUNNING=
  echo "$rc" >"$T/rc"
}

# Why a run that ended with status RC failed, naming the ends that run_card puts to a hang.
status_why() {
  case $1 in
    124) echo "still running after $CARD_SECONDS s, and ended by SIGTERM: a hang, or a" \
      "machine too slow for the limit (configure with -DHOSTCARD_TEST_TIME_SCALE=N for N" \
      "times as long)" ;;
    125) echo "the case could not be set up: $(head -c 300 "$T/setup")" ;;
    137) echo "killed by SIGKILL (run_card sends it 2 s after an ignored SIGTERM)" ;;
    *) echo "exit status $1" ;;
  esac
}

# The card that the case's expectations describe, with the logo from $LOGO (by default
# $T/logo).
expected_card() {
  card_head "${LOGO:-$T/logo}"
  local label value
  for label in "${CARD_LABELS[@]}"; do
    case $label in
      distro) value=$DIST ;; packages) value=$PKGS ;; kernel) value=$KERNEL ;;
      hostname) value=$HOST ;; memory) value=$MEM ;; cpu) value=$CPU ;;
      gpu) value=$GPU ;;
    esac
    card_row "$label" "$value"
  done
}

# record NAME WHY: counts the case as passed when WHY is empty, else as failed.
record() {
  if [ -z "$2" ]; then
    echo "ok $1"
    passed=$((passed + 1))
  else
    echo "FAIL $1: $2"
    failed=$((failed + 1))
  fi
}

# judge NAME WANT OUT ERR RC [CHECK...]: passes when the run exited 0, wrote nothing on
# standard error, and printed exactly WANT; every CHECK is a further check, a function or
# command that must succeed.
judge() {
  local name=$1 want=$2 out=$3 err=$4 rc=$5 why=""
  shift 5
  if [ "$rc" != 0 ]; then
    why=$(status_why "$rc")
  elif [ -s "$err" ]; then
    why="standard error: $(head -c 200 "$err")"
  elif ! cmp -s "$want" "$out"; then
    why="output differs:"$'\n'$(diff <(cat -v "$want") <(cat -v "$out") | cut -c 1-300 | head -n 40)
    grep -qx hostcard "$T/loaded" 2>/dev/null ||
      why+=$'\n'"hostcard never loaded the fixture shim, so it read this machine's own files"
  fi
  local i
  for ((i = 0; i < ${#UNCHANGED[@]}; i += 2)); do
    [ -n "$why" ] || [ "$(tree_sum "${UNCHANGED[i]}")" = "${UNCHANGED[i + 1]}" ] ||
      why="a run changed ${UNCHANGED[i]}"
  done
  while [ -z "$why" ] && [ $# -gt 0 ]; do
    "$1" || why="failed: $1"
    shift
  done
  record "$name" "$why"
}

# check NAME [CHECK...]: judges the case's last run against its expected card.
check() {
  local name=$1
  shift
  expected_card >"$T/want"
  judge "$name" "$T/want" "$T/out" "$T/err" "$(cat "$T/rc")" "$@"
}

# preload SHIM: the assignment that preloads SHIM, a shim of $WORK, into the binary under
# test as well as the fixture shim, for an env that starts the card. SHIM takes itself out
# of LD_PRELOAD as it loads, so that the card's children do not load it.
preload() {
  if [ -z "${HOSTCARD_EMULATED:-}" ]; then
    echo "LD_PRELOAD=../${1##*/} $PRELOAD"
  else
    echo "QEMU_SET_ENV=LD_PRELOAD=../${1##*/} $PRELOAD,FIXTURE_CARD_ONLY=1"
  fi
}

# shim_not_loaded NAME: the last run's shim left no note that it loaded. A binary that
# loads no preloaded library (one linked statically) runs as usual and says nothing, and
# the case is skipped; a card that did not run, or a loader that said why, fails it.
shim_not_loaded() {
  local rc
  rc=$(cat "$T/rc")
  if [ "$rc" != 0 ]; then
    record "$1" "the card did not run: $(status_why "$rc")"
  elif [ -s "$T/err" ]; then
    record "$1" "the shim was not loaded: $(head -c 300 "$T/err")"
  else
    skip "$1: hostcard loaded no shim and said nothing, as a binary linked statically does"
  fi
}

# The calls logged by the stubs, one a line.
calls() { cat "$T/log" 2>/dev/null; }

# A case that cannot run here shows as skipped, never as passed.
skip() {
  echo "SKIP: $*"
  skipped=$((skipped + 1))
}

# Ends the script: 1 if a case failed, 77 if one was skipped, else 0.
finish() {
  echo "$passed passed, $failed failed, $skipped skipped"
  [ "$failed" = 0 ] || exit 1
  [ "$skipped" = 0 ] && exit 0
  if [ -n "${HOSTCARD_REQUIRE_ALL:-}" ]; then
    echo "FAIL: HOSTCARD_REQUIRE_ALL is set, and a case was skipped"
    exit 1
  fi
  exit 77
}
