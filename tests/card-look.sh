# shellcheck shell=bash
# The card's look, one home for every check that holds a card to it (the end-to-end tests,
# the installed package's test, CI's package, Arch, boot and newcomer checks), which source
# this file: the colours, the separator, the labels in their order, and a row.

# shellcheck disable=SC2034 # used by the scripts that source this one
CARD_LABELS=(distro packages kernel hostname memory cpu gpu)

# card_head LOGO: the card up to its first row: the logo colour, the bytes of the file LOGO
# (or "unknown" where LOGO is empty, as the card shows for no family), the reset, a line
# feed, and the separator with its own.
card_head() {
  printf '\e[94m'
  if [ -n "$1" ]; then cat "$1"; else printf unknown; fi
  printf '\e[0m\n---------------------------\n'
}

# card_row LABEL VALUE: one row, the label in bold green.
card_row() {
  printf '> \e[1;32m%s\e[0m: %s\n' "$1" "$2"
}

# card_begins EXPECTED CARD: whether the file CARD begins with the bytes of the file EXPECTED,
# for a check that knows only the card's first rows.
card_begins() {
  cmp -s -n "$(stat -c %s "$1")" "$1" "$2"
}

# card_plain [FILE...]: the card's text as a terminal shows it, without the colour codes.
card_plain() {
  sed 's/\x1b\[[0-9;]*m//g' "$@"
}
