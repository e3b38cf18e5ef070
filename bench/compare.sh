#!/usr/bin/env bash
# Times the card against the bare commands it runs, each through its own sh, on this
# machine; and counts the tool's own instructions with no command to run.
# usage: bench/compare.sh [HOSTCARD_BINARY]   (needs hyperfine and valgrind)
set -euo pipefail
bin=$(realpath "${1:-build/hostcard}")
bare=$(mktemp)
trap 'rm -f "$bare"' EXIT
cat >"$bare" <<'SH'
sh -c 'dpkg -l | grep ^ii | wc -l' >/dev/null
sh -c 'uname -r' >/dev/null
sh -c 'uname -n' >/dev/null
sh -c 'whoami' >/dev/null
sh -c "lspci | grep -E 'VGA|3D'" >/dev/null
true
SH
hyperfine -N -w 5 -r 60 "$bin" "sh $bare"
hyperfine -N -w 20 -r 300 "env PATH= $bin" "env PATH= /bin/true"
env PATH= "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null "$bin" \
  2>&1 >/dev/null | grep -E 'refs'
