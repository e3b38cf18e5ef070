#!/usr/bin/env bash
# End-to-end: a root without /dev/null, as a bare chroot or container has it: no program of
# the case can open it. The commands must still run, the real ones, and every row come out
# as on a normal root.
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

# The machine's own uname, whoami, grep and wc; dpkg reads a status file of three installed
# packages, and lspci a configuration-space dump, so that neither row can pass as a failure
# text.
new_case
rm "$T"/bin/*
mkdir -p "$T/dpkg/updates"
cp "$fix/dpkg-status" "$T/dpkg/status"
stub dpkg "exec $(sq "$(command -v dpkg)") --admindir=$(sq "$T/dpkg")"' "$@"'
stub lspci "exec $(sq "$(command -v lspci)") -A dump -O dump.name=$(sq "$fix/gpu-radeon.dump") -O hwdb.disable=1"' "$@"'
PATHV=$T/bin:$PATH
PKGS="3 (apt)" KERNEL=$(uname -r) HOST=$(whoami)@$(uname -n)
GPU='Advanced Micro Devices, Inc. AMD/ATI RV350/M10 / RV360/M11 Mobility Radeon 9600'

run_card
check normal_root
# No null device: the card writes to files, and nothing in it needs a device. That the card
# really found none shows in what it gives uname as input, a pipe in place of the device.
rm "$T/dev/null"
stub uname '[ -p /proc/$$/fd/0 ] || echo "input is not a pipe"; exec '"$(sq "$(command -v uname)")"' "$@"'
run_card
check no_dev_null

finish
