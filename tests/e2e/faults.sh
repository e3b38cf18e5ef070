#!/usr/bin/env bash
# shellcheck disable=SC2154 # fields assigns the names it is given, where shellcheck cannot see
# End-to-end: the card under faults around it: standard output that fails, few
# descriptors, values that look like formats, and very large inputs (too_large.sh has input
# too large to hold).
# usage: faults.sh HOSTCARD_BINARY
HOSTCARD=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# quiet_exit NAME: the last run ran all five commands, ended with status 0 and wrote
# nothing on standard error.
quiet_exit() {
  local why=""
  [ "$(calls | wc -l)" = 5 ] || why="ran $(calls | wc -l) commands, not 5"
  [ "$(cat "$T/rc")" = 0 ] || why=$(status_why "$(cat "$T/rc")")
  [ ! -s "$T/err" ] || why="standard error: $(head -c 200 "$T/err")"
  record "$1" "$why"
}

# Standard output closed, on a full device, left by its reader after one byte of a large
# logo, or never read at all: the run ends normally all the same.
for sink in 'closed|>&-' 'full|>/dev/full' 'reader_leaves|| head -c 1 >/dev/null' \
  'reader_never_reads|| exit 0'; do
  new_case
  fields "$sink" name redirection
  head -c 5000000 /dev/zero >"$T/cwd/ascii/debian.txt"
  run_card "$BASH" -c '"$0" '"$redirection"'; exit "${PIPESTATUS[0]}"' "$HOSTCARD"
  quiet_exit "stdout_$name"
done

# limited_card ULIMIT-ARGS...: runs the card with only descriptors 0 to 2 open (whatever
# the test runner left open above them is closed first), under `ulimit ULIMIT-ARGS`.
limited_card() {
  run_card "$BASH" -c 'for fd in /proc/$$/fd/*; do fd=${fd##*/}; [ "$fd" -le 2 ] || eval "exec $fd>&-"; done
  ulimit "$@" && exec "$0"' "$HOSTCARD" "$@"
}

# With few descriptors, what cannot be opened shows as its failure text; the card keeps
# its shape. Four leave one for files, but none for a pair of pipes.
nothing_ran() { [ ! -e "$T/log" ]; }
new_case
commands_fail
limited_card -n 4
check descriptors_4 nothing_ran

# With ten, every command gets its input and pipes and the card is whole, as long as each
# run gives back every descriptor it took: one kept per command runs out by the fourth. The
# sh the card starts lifts the limit again, for dash and the stubs, which want descriptors
# of 10 and up.
new_case
rm "$T/bin/sh"
printf '#!%s\nulimit -S -n "$(ulimit -H -n)"\nexec %s "$@"\n' "$BASH" "$(sq "$SH")" >"$T/bin/sh"
chmod +x "$T/bin/sh"
limited_card -S -n 10
check descriptors_10

# Command output is data, never a format: directives and escapes come out as they are.
new_case
stub uname 'case "$1" in -r) printf "%%s%%n%%d\\033[31m%%%%\\n" ;; -n) echo "h%n" ;; esac'
stub whoami 'printf "%%s\\\\x41\\n"'
KERNEL="%s%n%d${ESC}[31m%%" HOST='%s\x41@h%n'
run_card
check command_output_is_data

# Megabytes of art; then tens of megabytes from a command and in the logo, and thousands
# of processors: all of it comes through. (name, bytes of art, of kernel release, processors)
for large in 'large_art|3000000|0|0' 'large_inputs|20000000|30000000|4096'; do
  fields "$large" name art kernel cpus
  new_case
  head -c "$art" /dev/urandom >"$T/cwd/ascii/debian.txt"
  family debian
  if [ "$kernel" != 0 ]; then
    head -c "$kernel" /dev/zero | tr '\0' k >"$T/kernel"
    stub uname 'case "$1" in -r) head -c 40000000 '"$(sq "$T/kernel")"' ;; -n) echo testhost ;; esac'
    KERNEL=$(cat "$T/kernel")
  fi
  if [ "$cpus" != 0 ]; then
    awk -v n="$cpus" 'BEGIN { for (i = 0; i < n; i++) {
      printf "processor\t: %d\nvendor_id\t: GenuineTest\nmodel name\t: Model %d\n", i, i
      printf "flags\t\t: fpu vme de pse tsc msr pae mce cx8 apic sep mtrr pge mca cmov\n\n" } }' \
      >"$T/proc/cpuinfo"
    CPU="Model 0"
  fi
  run_card
  check "$name"
done
KERNEL=

finish
