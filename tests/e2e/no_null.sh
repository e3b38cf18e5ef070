#!/usr/bin/env bash
# End-to-end: a root without /dev/null, as a bare chroot or container has it. The commands
# must still run, the real ones, and every row come out as on a normal root.
# usage: no_null.sh HOSTCARD_BINARY   (exit 77 when dpkg or lspci is not installed)
HOSTCARD=$(realpath "$1")
fix=$(cd "$(dirname "$0")" && pwd)/real
. "$(dirname "$0")/lib.sh"
for program in dpkg lspci; do
  if ! command -v "$program" >/dev/null; then
    skip "$program is not installed"
    finish
  fi
done
find_namespace

# The machine's own uname, whoami, grep and wc; dpkg reads a status file of three installed
# packages, and lspci a configuration-space dump, so that neither row can pass as a failure
# text.
new_case
cp /etc/passwd /etc/group "$T/etc/"
cp /etc/nsswitch.conf "$T/etc/" 2>/dev/null || true
rm "$T"/bin/*
mkdir -p "$T/dpkg/updates"
cp "$fix/dpkg-status" "$T/dpkg/status"
MOUNTS+=("$T/dpkg" /var/lib/dpkg)
stub lspci "exec $(sq "$(command -v lspci)") -A dump -O dump.name=$(sq "$fix/gpu-radeon.dump") -O hwdb.disable=1"' "$@"'
PATHV=$T/bin:$PATH
# whoami as the card will see it: in a user namespace, our user is root.
PKGS="3 (apt)" KERNEL=$(uname -r) HOST=$("${NS[@]}" whoami)@$(uname -n)
GPU='Advanced Micro Devices, Inc. AMD/ATI RV350/M10 / RV360/M11 Mobility Radeon 9600'

run_card
check normal_root
# A /dev of its own, empty: the card writes to files, and nothing in it needs a device.
run_card "$SH" -c 'mount -t tmpfs -o size=64k,mode=755 none /dev && exec "$0"' "$HOSTCARD"
check no_dev_null
# The case really had no null device.
run_card "$SH" -c 'mount -t tmpfs -o size=64k,mode=755 none /dev && exec ls -A /dev'
record dev_was_empty "$([ -s "$T/out" ] && echo "/dev held $(cat "$T/out")")"

finish
