#!/usr/bin/env bash
# End-to-end: closing the release file fails each time it is read. The line that says so
# comes out where each reading happens: twice before the card, as the distro row and the
# package count read the name, and once after the logo colour, as the logo is chosen; the
# distro row still shows the name. The shim preloaded into the binary makes the close fail,
# so a binary that loads no preloaded library (one linked statically) skips the case.
# usage: close_fails.sh HOSTCARD_BINARY SHIM
HOSTCARD=$(realpath "$1")
SHIM=$(realpath "$2")
. "$(dirname "$0")/lib.sh"

new_case
line='Error closing file: Input/output error'
run_card "$ENV" "$(preload "$SHIM")" CLOSE_FAILS_LOADED="$T/loaded" "$HOSTCARD"
if grep -qx hostcard "$T/loaded" 2>/dev/null; then
  { echo "$line" && cat "$T/logo"; } >"$T/line-and-logo"
  { printf '%s\n%s\n' "$line" "$line" && LOGO=$T/line-and-logo expected_card; } >"$T/want"
  judge release_close_fails "$T/want" "$T/out" "$T/err" "$(cat "$T/rc")"
else
  shim_not_loaded release_close_fails
fi

finish
