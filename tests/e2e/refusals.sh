#!/usr/bin/env bash
# shellcheck disable=SC2154 # fields assigns the names it is given, where shellcheck cannot see
# End-to-end: refusals that the kernel may give the card's command runs, one a case, through
# the shim preloaded into the binary: the output pipe's larger buffer, and a poll once
# output has come. The card comes out whole all the same, and the refusal was made. A
# binary that loads no preloaded library (one linked statically) skips the cases.
# usage: refusals.sh HOSTCARD_BINARY SHIM
HOSTCARD=$(realpath "$1")
SHIM=$(realpath "$2")
. "$(dirname "$0")/lib.sh"

refusal_noted() { grep -qx "$note" "$T/refusals"; }
# (REFUSE, the line that the shim notes for each refusal)
for refusal in 'pipe_size|refused F_SETPIPE_SZ' 'poll|refused poll'; do
  new_case
  fields "$refusal" refuse note
  run_card "$ENV" "$(preload "$SHIM")" REFUSE="$refuse" REFUSALS_LOG="$T/refusals" "$HOSTCARD"
  if grep -qx 'loaded hostcard' "$T/refusals" 2>/dev/null; then
    check "${refuse}_refused" refusal_noted
  else
    shim_not_loaded "${refuse}_refused"
  fi
done

finish
