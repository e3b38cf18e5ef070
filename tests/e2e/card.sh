#!/usr/bin/env bash
# shellcheck disable=SC2154 # fields assigns the names it is given, where shellcheck cannot see
# End-to-end: the whole card, byte for byte, for each distribution family and for odd or
# missing files. usage: card.sh HOSTCARD_BINARY
HOSTCARD=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# The stubs run in the card's order: the package count, the kernel, the host, the gpu.
ran_in_order() { [ "$(calls | cut -d" " -f1 | tr "\n" " ")" = "dpkg uname uname whoami lspci " ]; }
new_case
run_card
check debian_with_art ran_in_order

for name in arch nixos; do
  new_case
  family "$name"
  run_card
  check "${name}_with_art"
done

for name in "arch|Arch Linux" "debian|Debian GNU/Linux" "nixos|NixOS"; do
  new_case
  rm -r "$T/cwd/ascii"
  fields "$name" name pretty
  family "$name" "$pretty"
  run_card
  check "without_art_${pretty%% *}"
done

# Art that cannot be read falls back to the text.
new_case
rm "$T/cwd/ascii/debian.txt" && mkdir "$T/cwd/ascii/debian.txt"
family debian
run_card
check art_is_a_directory

# The family names count only at the start.
runs_no_package_manager() { ! calls | grep -Eq "^(dpkg|pacman|nix-env) "; }
new_case
family unknown "Ubuntu 24.04.1 LTS, like Debian, not Arch or NixOS"
run_card
check unknown_distribution_runs_no_package_manager runs_no_package_manager

new_case
family unknown
rm "$T/etc/os-release"
DIST=error
run_card
check missing_release_file

# A release file that opens but cannot be read gives the empty name, and an empty row.
distro_row_empty() { grep -q "distro${ESC}\[0m: \$" "$T/out"; }
new_case
family unknown
rm "$T/etc/os-release" && mkdir "$T/etc/os-release"
DIST=""
run_card
check release_file_is_a_directory distro_row_empty

# An endless file without line feeds ends at the line limit instead of hanging.
new_case
family unknown
rm "$T/etc/os-release" && ln -s /dev/zero "$T/etc/os-release"
ln -s /dev/zero "$T/proc/meminfo.zero" && mv "$T/proc/meminfo.zero" "$T/proc/meminfo"
DIST="" MEM="0 / 0 MiB (0 MiB available)"
run_card
check endless_files

# A name line of 65535 bytes is read; one of 65536 ends the reading before it.
for size in 65535 65536; do
  new_case
  if [ $size = 65535 ]; then
    family debian "Debian $(head -c $((size - 20)) /dev/zero | tr '\0' x)"
  else
    family unknown
    DIST=""
  fi
  { printf 'PRETTY_NAME="Debian ' && head -c $((size - 20)) /dev/zero | tr '\0' x && echo; } \
    >"$T/etc/os-release"
  run_card
  check "release_line_of_${size}_bytes"
done

new_case
rm "$T/proc/meminfo" "$T/proc/cpuinfo"
MEM=error CPU=error
run_card
check missing_kernel_files

# Art goes out untouched: NUL, escapes, format directives, bad UTF-8, CRLF, no final
# line feed; and an empty file is an empty logo.
new_case
printf '\0\e[31m%%s%%n\\x\r\n\xff\xfe\xc3(\tend' >"$T/cwd/ascii/debian.txt"
family debian
run_card
check art_bytes_untouched

new_case
: >"$T/cwd/ascii/debian.txt"
family debian
run_card
check empty_art

# A FIFO that nobody writes to reads as empty art instead of blocking the open.
new_case
rm "$T/cwd/ascii/debian.txt" && mkfifo "$T/cwd/ascii/debian.txt"
: >"$T/logo"
run_card
check art_is_a_fifo

# A FIFO with a writer is read to its end, also when the card's standard input is closed and
# the FIFO is opened as descriptor 0. The writer holds it open before the card starts,
# and writes only once the card has it open, and a little later: a read that does not wait
# finds nothing yet. It waits for as long as the card runs, which run_card's limit bounds:
# an emulated card on a busy machine can take many seconds to get there. Until the exec the
# process is still this shell, holding the FIFO on descriptor 3 itself, so only a process
# that is no longer the shell counts as the card having it open.
# shellcheck disable=SC2016 # expanded by the inner shell
late_writer='exec 3<>"$1"
  card=$$
  (while [ -d "/proc/$card" ]; do
    for fd in "/proc/$card"/fd/*; do
      if [ "$fd" -ef "$1" ] && ! [ "/proc/$card/exe" -ef /proc/self/exe ]; then
        "$2" 0.2; printf "$3" >&3; exit 0
      fi
    done
    "$2" 0.01
  done) &
  [ "$4" = open ] || exec <&-
  exec 3>&- "$0"'
for fifo in 'art|open|cwd/ascii/debian.txt|fifo art\n' \
  'cpuinfo|open|proc/cpuinfo|processor\t: 0\nmodel name\t: Fifo CPU\n' \
  'cpuinfo|closed|proc/cpuinfo|processor\t: 0\nmodel name\t: Fifo CPU\n'; do
  new_case
  fields "$fifo" name stdin f text
  f=$T/$f
  rm "$f" && mkfifo "$f"
  case $name in art) printf "$text" >"$T/logo" ;; *) CPU="Fifo CPU" ;; esac
  run_card "$SH" -c "$late_writer" "$HOSTCARD" "$f" "$SLEEP" "$text" "$stdin"
  check "${name}_is_a_fifo_with_a_late_writer_stdin_$stdin"
done

# Values are inserted as they are, whatever they hold.
new_case
printf 'PRETTY_NAME="Debian %%s %%d %%%% \e[31mred"\n' >"$T/etc/os-release"
printf 'model name\t: 100%% %%s\e[0m\tx \n' >"$T/proc/cpuinfo"
DIST="Debian %s %d %% ${ESC}[31mred" CPU="100% %s${ESC}[0m"$'\t'"x"
run_card
check values_inserted_unchanged

# Quotes come off before white space; single quotes stay.
new_case
printf 'PRETTY_NAME=" Debian 12 "  \nPRETTY_NAME="second"\n' >"$T/etc/os-release"
DIST="Debian 12 \""
run_card
check release_quotes_then_blanks

new_case
run_card "$HOSTCARD" --help -v extra
check arguments_ignored

# Closed standard input and error change nothing.
new_case
run_card "$SH" -c 'exec "$0" <&- 2>&-' "$HOSTCARD"
check closed_stdin_and_stderr

finish
