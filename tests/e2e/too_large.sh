#!/usr/bin/env bash
# End-to-end: input too large to hold in memory fails like any other read: the logo falls
# back to its text, the kernel row shows its failure text, and the package count, which
# shows whatever its command printed, shows none of it; output that fits under the same
# limit is shown whole. A sanitizer build reserves more address space than the limit
# allows, and shows as skipped. Each run reads hundreds of megabytes, so it is given longer
# than lib.sh's few seconds.
# usage: too_large.sh HOSTCARD_BINARY
HOSTCARD=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
CARD_SECONDS=$((20 * TIME_SCALE))

# Whether the binary starts and ends under $limit. With PATH empty it runs no command, so
# that a fault in running them (a hang among them) fails the cases below instead of
# skipping them.
starts() {
  (eval "$limit" && timeout -k 5 20 "$ENV" PATH= "$HOSTCARD" >/dev/null 2>&1) 2>/dev/null
}

limit="ulimit -v 600000"
if [ -n "${HOSTCARD_EMULATED:-}" ] && ! starts; then
  # qemu-user reserves a 32-bit program's whole 4 GiB address space up front, more than
  # that limit allows. Given room for it, the inputs still exceed the 1 GiB that a string
  # holds there.
  limit="ulimit -v 5000000"
fi
if ! starts; then
  skip "too_large_to_hold: the binary does not start under $limit (a sanitizer build?)"
  finish
fi

# The writers ignore SIGPIPE and exit 0 once their writes fail, so that only the size of
# their output fails the run.
new_case
truncate -s 2G "$T/cwd/ascii/debian.txt"
stub uname 'case "$1" in
  -r) trap "" PIPE; head -c 2000000000 /dev/zero 2>/dev/null; exit 0 ;;
  -n) echo testhost ;;
esac'
stub wc 'trap "" PIPE; head -c 2000000000 /dev/zero 2>/dev/null; exit 0'
logo_stand_in
KERNEL=$KERNEL_FAILS PKGS=" (apt)"
run_card "$SH" -c "$limit"' && exec "$0"' "$HOSTCARD"
check too_large_to_hold

# Output that fits is shown whole under the same limit, where a large string's room cannot
# be had at once and grows step by step instead.
new_case
head -c 3000000 /dev/zero | tr '\0' k >"$T/big"
stub uname 'case "$1" in
  -r) cat '"$(sq "$T/big")"' ;;
  -n) echo testhost ;;
esac'
KERNEL=$(cat "$T/big")
run_card "$SH" -c "$limit"' && exec "$0"' "$HOSTCARD"
check large_within_the_limit

finish
