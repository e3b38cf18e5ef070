#!/usr/bin/env bash
# End-to-end: the card under faults around it: standard output that fails, few
# descriptors, values that look like formats, and very large inputs.
# usage: faults.sh HOSTCARD_BINARY
HOSTCARD=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
find_namespace

# quiet_exit NAME: the last run ran all five commands, ended with status 0 and wrote
# nothing on standard error.
quiet_exit() {
  local why=""
  [ "$(calls | wc -l)" = 5 ] || why="ran $(calls | wc -l) commands, not 5"
  [ "$(cat "$T/rc")" = 0 ] || why="exit status $(cat "$T/rc")"
  [ ! -s "$T/err" ] || why="standard error: $(head -c 200 "$T/err")"
  record "$1" "$why"
}

# Standard output closed, on a full device, or left by its reader after one byte of a
# large logo: the run ends normally all the same.
for sink in 'closed|>&-' 'full|>/dev/full' 'reader_leaves|| head -c 1 >/dev/null'; do
  new_case
  head -c 5000000 /dev/zero >"$T/cwd/ascii/debian.txt"
  run_card /bin/bash -c '"$0" '"${sink#*|}"'; exit "${PIPESTATUS[0]}"' "$HOSTCARD"
  quiet_exit "stdout_${sink%%|*}"
done

# With few descriptors, what cannot be opened shows as its failure text; the card keeps
# its shape. Four leave one for files, but none for a pair of pipes.
new_case
KERNEL="Error getting kernel, how did we get there?" HOST="Error getting hostname, awful"
PKGS=" (apt)" GPU="Unknown GPU"
# Whatever the test runner left open above 2 is closed first.
run_card /bin/bash -c 'for fd in /proc/$$/fd/*; do fd=${fd##*/}; [ "$fd" -le 2 ] || eval "exec $fd>&-"; done
  ulimit -n 4 && exec "$0"' "$HOSTCARD"
check descriptors_4 '[ ! -e "$T/log" ]'

# Command output is data, never a format: directives and escapes come out as they are.
new_case
stub uname 'case "$1" in -r) printf "%%s%%n%%d\\033[31m%%%%\\n" ;; -n) echo "h%n" ;; esac'
stub whoami 'printf "%%s\\\\x41\\n"'
KERNEL="%s%n%d${ESC}[31m%%" HOST='%s\x41@h%n'
run_card
check command_output_is_data

# Tens of megabytes from a command and in the logo, and thousands of processors.
new_case
head -c 30000000 /dev/zero | tr '\0' k >"$T/kernel"
stub uname 'case "$1" in -r) head -c 40000000 '"$T"'/kernel ;; -n) echo testhost ;; esac'
head -c 20000000 /dev/urandom >"$T/cwd/ascii/debian.txt"
cp "$T/cwd/ascii/debian.txt" "$T/logo"
KERNEL=$(cat "$T/kernel")
awk 'BEGIN { for (i = 0; i < 4096; i++) {
  printf "processor\t: %d\nvendor_id\t: GenuineTest\nmodel name\t: Model %d\n", i, i
  printf "flags\t\t: fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov\n\n" } }' \
  >"$T/proc/cpuinfo"
CPU="Model 0"
run_card
check large_inputs
KERNEL=

# Input too large to hold in memory fails like any other read: the logo falls back to its
# text, and the kernel row shows its failure text. A sanitizer build reserves more address
# space than the limit allows, and cannot take part.
new_case
truncate -s 2G "$T/cwd/ascii/debian.txt"
stub uname 'case "$1" in -r) head -c 2000000000 /dev/zero ;; -n) echo testhost ;; esac'
printf 'no ascii, but thats necrokall\n' >"$T/logo"
KERNEL="Error getting kernel, how did we get there?"
limit="ulimit -v 600000"
if [ -n "${HOSTCARD_EMULATED:-}" ] && ! (eval "$limit" && "$HOSTCARD" >/dev/null 2>&1) 2>/dev/null; then
  # qemu-user reserves a 32-bit program's whole 4 GiB address space up front, more than
  # that limit allows. Given room for it, the inputs still exceed the 1 GiB that a string
  # holds there.
  limit="ulimit -v 5000000"
fi
if (eval "$limit" && "$HOSTCARD" >/dev/null 2>&1) 2>/dev/null; then
  run_card /bin/sh -c "$limit"' && exec "$0"' "$HOSTCARD"
  check too_large_to_hold
else
  skip "too_large_to_hold: the binary does not start under $limit (a sanitizer build?)"
fi

finish
