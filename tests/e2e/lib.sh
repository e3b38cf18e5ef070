# shellcheck shell=bash
# Shared by the end-to-end scripts: a private mount namespace per run, fixtures laid
# over /etc and over the files the tool reads in /proc, stub commands on PATH, and the
# card compared byte for byte.
# Sourced with HOSTCARD set to the binary under test. A case that cannot run here is
# counted as skipped, and the script then exits 77, which ctest shows as Skipped; with
# HOSTCARD_REQUIRE_ALL set to anything but the empty string, a skip fails the run instead.
# Each run of the card is given CARD_SECONDS, so that a hang fails its own case in seconds;
# the work folder goes when the script ends, on SIGHUP, SIGINT or SIGTERM too.
set -u

# Every tool is found through PATH, as a packaging sandbox (Nix, Arch) has them at no fixed
# place; those that run where PATH is only a case's bin/ are looked up here, beforehand.
# shellcheck disable=SC2034 # used by the scripts that source this one
SH=$(command -v sh) PERL=$(command -v perl) ENV=$(command -v env) SLEEP=$(command -v sleep) \
  MOUNT=$(command -v mount)

ESC=$'\e'
SEPARATOR=---------------------------
# The card's fixed failure texts.
# shellcheck disable=SC2034 # used by the scripts that source this one
KERNEL_FAILS="Error getting kernel, how did we get there?" \
  HOSTNAME_FAILS="Error getting hostname, awful" \
  USERNAME_FAILS="Error getting username, nobody here but us chickens!" \
  UNKNOWN_GPU="Unknown GPU" GPU_NOT_FOUND="GPU not found"
passed=0
failed=0
skipped=0
unset EMULATED_CPU

# Root gets a plain mount namespace; anyone else needs a user namespace to mount.
find_namespace() {
  NS=()
  local try
  for try in "unshare -m" "unshare -r -m"; do
    if [ "$try" = "unshare -m" ] && [ "$(id -u)" != 0 ]; then
      continue
    fi
    # The work folder, as a container's /etc may hold mounts of its own (hosts,
    # resolv.conf), and a bind of a tree with such mounts under it is refused there.
    # shellcheck disable=SC2086 # the words are the command
    if $try "$SH" -c 'mount --bind "$1" "$1"' _ "$WORK" 2>/dev/null; then
      read -r -a NS <<<"$try"
      [ -z "${HOSTCARD_EMULATED:-}" ] || probe_emulated_cpuinfo
      return 0
    fi
  done
  skip "no private mount namespace here (unshare -m as root, unshare -r -m otherwise)"
  finish
}

# Some emulators (qemu-user 8 and later, for arm, riscv64 and s390x among others) answer a
# foreign program's open of /proc/cpuinfo with a text of their own, which no fixture can
# replace. There the cpu row is taken as one run with a fixture shows it, and said so;
# every other row is checked as anywhere else.
probe_emulated_cpuinfo() {
  new_case
  printf 'model name\t: fixture CPU\n' >"$T/proc/cpuinfo"
  run_card
  local row
  row=$(sed -n "s/^> ${ESC}\[1;32mcpu${ESC}\[0m: //p" "$T/out")
  if [ "$row" != "fixture CPU" ]; then
    EMULATED_CPU=$row
    echo "note: the emulator answers /proc/cpuinfo itself; the cpu row is taken as '$row'"
  fi
}

# How long one run of the card may take, in seconds: a run natively takes well under one,
# so a few tell a hang from a busy machine. HOSTCARD_TIME_SCALE, a whole number that cmake
# sets for a sanitizer build or an emulated one, stretches it; a script whose runs are
# slower by nature sets a longer one of its own after sourcing this.
TIME_SCALE=${HOSTCARD_TIME_SCALE:-1}
CARD_SECONDS=$((5 * TIME_SCALE))

WORK=$(mktemp -d)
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
  chmod -R u+w "$WORK" 2>/dev/null
  rm -rf "$WORK"
}
trap end_script EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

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
# etc/ is laid over /etc, proc/meminfo and proc/cpuinfo over theirs (one that is absent
# stands for a file that cannot be opened), bin/ is the whole PATH, cwd/ the working
# directory. MOUNTS holds further SOURCE TARGET pairs of data, bound read-only.
new_case() {
  T=$(mktemp -d "$WORK/case.XXXXXX")
  MOUNTS=()
  mkdir -p "$T/etc" "$T/proc" "$T/bin" "$T/cwd/ascii"
  cp /etc/ld.so.cache "$T/etc/" 2>/dev/null || true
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

# row ROW NAME...: splits the table row ROW at each "|" into the variables NAME..., the
# last taking the rest, lines and all.
row() {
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

# Runs the card in the namespace: run_card [COMMAND...], by default the binary alone, the
# one place where it is started; a COMMAND runs it as its own last step. Standard input is
# the caller's. Leaves $T/out, $T/err and $T/rc; a case that could not be set up exits 125,
# with what failed in $T/setup; a run still going after CARD_SECONDS is
# sent SIGTERM (status 124), and SIGKILL 2 s later if it blocks that (status 137). timeout
# signals the card's whole process group, the commands it runs among them. It runs in the
# background, waited for (see end_script), with standard input handed on explicitly, since
# bash gives a background command the null device.
run_card() {
  [ $# -gt 0 ] || set -- "$HOSTCARD"
  timeout -k 2 "$CARD_SECONDS" "${NS[@]}" "$SH" -c '
    T=$1; PATHV=$2; shift 2
    exec 2>"$T/setup"
    # The rest of /proc stays real, for the sanitizers; the stubs also find it at
    # $T/realproc. Recursively: in a user namespace the mounts under /proc (binfmt_misc
    # on a systemd machine) are locked to it, and a bind without them is refused.
    mkdir -p "$T/realproc" && mount --rbind /proc "$T/realproc" &&
      mount --bind "$T/etc" /etc || exit 125
    for f in meminfo cpuinfo; do
      src=$T/proc/$f
      if [ ! -e "$src" ]; then
        # open() fails on a socket, as it would on a missing file.
        src=$T/proc/.$f.socket
        perl -MSocket -e "socket(S, AF_UNIX, SOCK_STREAM, 0) && bind(S, pack_sockaddr_un(\$ARGV[0])) or exit 1" "$src"
      fi
      mount --bind "$src" "/proc/$f" || exit 125
    done
    # nosuid, nodev and noexec too: in a user namespace a bind of a mount that has them
    # (a tmpfs /tmp) may not drop them, and mount 2.38 asks to in its read-only remount.
    while [ "$1" != -- ]; do
      mount --bind -o ro,nosuid,nodev,noexec "$1" "$2" || exit 125
      shift 2
    done
    shift
    cd "$T/cwd" || exit 125
    PATH=$PATHV exec "$@" >"$T/out" 2>"$T/err"
  ' _ "$T" "$PATHV" "${MOUNTS[@]}" -- "$@" <&0 &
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
    125) echo "the case could not be set up in its namespace: $(head -c 300 "$T/setup")" ;;
    137) echo "killed by SIGKILL (run_card sends it 2 s after an ignored SIGTERM)" ;;
    *) echo "exit status $1" ;;
  esac
}

# The card that the case's expectations describe, with the logo from $LOGO (by default
# $T/logo).
expected_card() {
  printf '%s[94m' "$ESC"
  cat "${LOGO:-$T/logo}"
  printf '%s[0m\n%s\n' "$ESC" "$SEPARATOR"
  local label value
  for label in distro packages kernel hostname memory cpu gpu; do
    case $label in
      distro) value=$DIST ;; packages) value=$PKGS ;; kernel) value=$KERNEL ;;
      hostname) value=$HOST ;; memory) value=$MEM ;; cpu) value=${EMULATED_CPU-$CPU} ;;
      gpu) value=$GPU ;;
    esac
    printf '> %s[1;32m%s%s[0m: %s\n' "$ESC" "$label" "$ESC" "$value"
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
  fi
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

# preload SHIM: the assignment that preloads SHIM into the binary under test, from the
# case's /etc as the binary sees it: LD_PRELOAD splits its list at spaces and colons,
# which the checkout's path may hold. Under qemu-user it is the emulated program's alone:
# the emulator and the wrapper that starts it are programs of this machine, which cannot
# load the shim.
preload() {
  cp "$1" "$T/etc/preloaded.so"
  if [ -z "${HOSTCARD_EMULATED:-}" ]; then
    echo LD_PRELOAD=/etc/preloaded.so
  else
    echo QEMU_SET_ENV=LD_PRELOAD=/etc/preloaded.so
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
