#!/usr/bin/env bash
# shellcheck disable=SC2154 # fields assigns the names it is given, where shellcheck cannot see
# End-to-end: the rows that come from commands, with stub commands on PATH.
# usage: commands.sh HOSTCARD_BINARY
HOSTCARD=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# The commands run in a fixed order, uname -n before whoami.
in_order() { [ "$(calls)" = "dpkg -l
uname -r
uname -n
whoami
lspci" ]; }
new_case
run_card
check command_order in_order

# Each failure text in its place; a failed run's output is never shown.
new_case
stub uname 'case "$1" in -r) echo 6.1.0; exit 1 ;; -n) echo testhost ;; esac'
KERNEL=$KERNEL_FAILS
run_card
check kernel_fails

new_case
stub uname 'case "$1" in -r) echo 6.1.0-test ;; -n) echo testhost; exit 4 ;; esac'
HOST=$HOSTNAME_FAILS
run_card
whoami_not_run() { ! calls | grep -q whoami; }
check hostname_fails_and_whoami_is_not_run whoami_not_run

new_case
stub whoami 'echo tester; exit 1'
HOST=$USERNAME_FAILS
run_card
check whoami_fails

# Killed by a signal after printing: still a failure. The stub kills the shell that runs
# it, since a shell whose command is killed exits 137 instead.
new_case
stub uname 'echo 6.1.0; [ "$(cat /proc/$PPID/comm)" != sh ] || kill -9 $PPID; kill -9 $$'
KERNEL=$KERNEL_FAILS HOST=$HOSTNAME_FAILS
run_card
check killed_by_a_signal

# White space around the output goes; an empty user name leaves the "@".
new_case
stub uname 'case "$1" in -r) printf "  6.1.0-test \t\n\n" ;; -n) printf "\r\ntesthost  " ;; esac'
stub whoami 'true'
stub wc 'printf "  42\n\n"'
PKGS="42 (apt)" HOST=@testhost
run_card
check output_trimmed

# A child that reads its standard input finds the null device, open and empty, whatever
# ours is: a file with a line in it, a FIFO whose writer wrote a line and stays, or none at
# all, when the null device opens as descriptor 0 in the first run; also with our standard
# error closed, when it opens as descriptor 2. On a root without /dev/null the child finds
# the read end of a pipe, at its end at once: a write end left open anywhere keeps cat
# waiting. uname looks, and runs first where the distribution has no package count.
for stdin in file fifo closed stderr_closed no_dev_null; do
  new_case
  family unknown
  # shellcheck disable=SC2016 # expanded by the stub
  name=stdin_is_null_$stdin test='/proc/$$/fd/0 -ef /dev/null' want="the null device"
  # shellcheck disable=SC2016 # expanded by the stub
  [ $stdin != no_dev_null ] ||
    name=stdin_is_an_empty_pipe_without_dev_null test='-p /proc/$$/fd/0' want="a pipe"
  stub uname 'if [ ! -e /proc/$$/fd/0 ]; then echo "no input"
elif ! [ '"$test"' ]; then echo "input is not '"$want"'"
elif ! cat; then echo "input unreadable"; fi
case "$1" in -r) echo 6.1.0-test ;; -n) echo testhost ;; *) exit 2 ;; esac'
  case $stdin in
    file)
      echo intruder >"$T/stdin"
      run_card "$SH" -c 'exec "$0" <"$1"' "$HOSTCARD" "$T/stdin"
      ;;
    fifo)
      mkfifo "$T/stdin"
      # shellcheck disable=SC2016 # expanded by the inner shell
      run_card "$SH" -c '{ echo intruder; exec "$2" 10; } >"$1" & writer=$!
        "$0" <"$1"; rc=$?; kill "$writer"; exit "$rc"' "$HOSTCARD" "$T/stdin" "$SLEEP"
      ;;
    closed) run_card "$SH" -c 'exec "$0" <&-' "$HOSTCARD" ;;
    stderr_closed) run_card "$SH" -c 'exec "$0" 2>&-' "$HOSTCARD" ;;
    no_dev_null)
      rm "$T/dev/null"
      run_card
      ;;
  esac
  check "$name"
done

# Descriptors that the parent leaves open, above 2 and without close-on-exec, never reach
# the child.
new_case
stub whoami 'for fd in 3 5 100; do [ ! -e "/proc/$$/fd/$fd" ] || echo "fd $fd open"; done; echo tester'
echo x >"$T/open"
# shellcheck disable=SC2016 # expanded by the inner shell
run_card "$BASH" -c 'exec 3<"$1" 5<"$1" 100<"$1"; exec "$0"' "$HOSTCARD" "$T/open"
check parent_descriptors_not_inherited

# Megabytes on standard error neither block the child nor reach the terminal.
new_case
stub lspci 'head -c 3000000 /dev/zero >&2
printf "01:00.0 VGA compatible controller: Intel Corporation UHD Graphics 620 (rev 02)\n"'
run_card
check stderr_flood

# A parent that ignores or blocks signals: the tool still gets its children's statuses,
# and the children start with every signal at its default and none blocked, as the sh
# they are started as reports.
signal_sh() {
  { printf '#!%s\n' "$PERL" && cat "$(dirname "$0")/signal_sh.pl"; } >"$T/bin/sh.new"
  chmod +x "$T/bin/sh.new" && mv "$T/bin/sh.new" "$T/bin/sh"
}
new_case
signal_sh
REAL_SH=$SH run_card "$PERL" -MPOSIX -e '
  $SIG{$_} = "IGNORE" for qw(CHLD PIPE INT TERM HUP USR2);
  sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGUSR1, SIGTERM, SIGALRM));
  exec { $ARGV[0] } @ARGV' "$HOSTCARD"
check parent_ignores_and_blocks_signals

# The child starts with no signal blocked, even when the parent blocks some and ignores
# none.
new_case
signal_sh
REAL_SH=$SH run_card "$PERL" -MPOSIX -e 'sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGUSR1, SIGALRM));
  exec { $ARGV[0] } @ARGV' "$HOSTCARD"
check child_signal_mask_empty

# The GPU row: no match, no separator, several adapters, lspci missing.
new_case
stub lspci 'printf "00:14.0 USB controller: Intel Corporation Cannon Point USB\n"'
GPU=$UNKNOWN_GPU
run_card
check gpu_no_match

new_case
stub lspci 'printf "VGA without separator\n"'
GPU=$GPU_NOT_FOUND
run_card
check gpu_without_separator

new_case
stub lspci 'printf "00:02.0 VGA compatible controller: Intel Corporation UHD Graphics 620 (rev 02)\n01:00.0 3D controller: NVIDIA Corporation GP108M [GeForce MX150] (rev a1)\n"'
run_card
check gpu_first_of_several

# Only a display class names an adapter: the text before a line's first ": " holds "VGA" or
# "3D" and is not "Non-VGA unclassified device". A Google Compute Engine VM lists no adapter,
# only that class, and sound cards whose names hold "3D" come before the adapter.
fix=$(cd "$(dirname "$0")" && pwd)/real
for listing in "gce|$UNKNOWN_GPU|$(cat "$fix/lspci-gce")" \
  'core3d_sound_card_first|NVIDIA GA104 GeForce RTX 3070|00:1f.3 Audio device: Creative Labs CA0132 Sound Core3D [Sound Blaster Recon3D / Z-Series / Sound BlasterX AE-5 Plus] (rev 01)
01:00.0 VGA compatible controller: NVIDIA Corporation GA104 [GeForce RTX 3070] (rev a1)' \
  'c3dx_sound_card_first|Cirrus Logic GD 5446|00:0d.0 Multimedia audio controller: ULi Electronics Inc. C-Media CMI8738/C3DX Audio Device (OEM) (rev 10)
00:02.0 VGA compatible controller: Cirrus Logic GD 5446' \
  'vga_unclassified|Intel Mobile 945GM/GMS Integrated Graphics|00:03.0 Non-VGA unclassified device: Red Hat, Inc Virtio SCSI
00:02.1 VGA compatible unclassified device: Intel Corporation Mobile 945GM/GMS Integrated Graphics (rev 03)'; do
  new_case
  fields "$listing" name GPU lines
  printf '%s\n' "$lines" >"$T/lspci"
  stub lspci "cat $(sq "$T/lspci")"
  run_card
  check "gpu_display_class_$name"
done

new_case
rm "$T/bin/lspci"
GPU=$UNKNOWN_GPU
run_card
check gpu_lspci_missing

# A missing package manager still counts 0: wc counts its empty input.
new_case
rm "$T/bin/dpkg"
PKGS="0 (apt)"
run_card
check package_manager_missing

# Without a shell every command row fails, and the count is the suffix alone.
nothing_ran() { [ ! -e "$T/log" ]; }
new_case
rm "$T/bin/sh"
commands_fail
run_card
check sh_missing nothing_ran

# A shell in a relative PATH directory is never run, not even when it is the only one.
not_planted() { [ ! -e "$T/planted" ]; }
for path in 'rel:BIN' 'BIN:rel' ':BIN'; do
  new_case
  rm "$T/bin/sh"
  mkdir "$T/cwd/rel"
  printf '#!%s\ntouch %s\nexec %s "$@"\n' "$SH" "$(sq "$T/planted")" "$(sq "$SH")" >"$T/cwd/rel/sh"
  chmod +x "$T/cwd/rel/sh"
  cp "$T/cwd/rel/sh" "$T/cwd/sh"
  PATHV=${path/BIN/$T/bin}
  commands_fail
  run_card
  check "relative_shell_not_run_${path//[^a-zA-Z]/_}" not_planted
done

# A sh earlier on PATH that cannot be run is passed over for the next directory's, as the
# shell itself would: a file without execute permission, or a directory.
for kind in not_executable directory; do
  new_case
  mkdir "$T/first"
  if [ $kind = directory ]; then
    mkdir "$T/first/sh"
  else
    printf '#!%s\necho planted\n' "$SH" >"$T/first/sh"
    chmod 644 "$T/first/sh"
  fi
  PATHV=$T/first:$T/bin
  run_card
  check "sh_passed_over_$kind"
done

for path in unset empty; do
  new_case
  commands_fail
  if [ $path = unset ]; then
    run_card "$ENV" -u PATH "$HOSTCARD"
  else
    PATHV=""
    run_card
  fi
  check "path_$path"
done

finish
