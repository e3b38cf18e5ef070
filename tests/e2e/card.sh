#!/usr/bin/env bash
# End-to-end: the whole card, byte for byte, for each distribution family and for odd or
# missing files. usage: card.sh HOSTCARD_BINARY
HOSTCARD=$(realpath "$1")
. "$(dirname "$0")/lib.sh"
find_namespace

new_case
run_card
check debian_with_art '[ "$(calls | cut -d" " -f1 | tr "\n" " ")" = "dpkg uname uname whoami lspci " ]'

new_case
printf 'PRETTY_NAME="Arch Linux"\n' >"$T/etc/os-release"
DIST="Arch Linux" PKGS="3 (pacman)"
printf 'arch\nart\n' >"$T/logo"
run_card
check arch_with_art

new_case
printf 'PRETTY_NAME="NixOS 24.05 (Uakari)"\n' >"$T/etc/os-release"
DIST="NixOS 24.05 (Uakari)" PKGS="1 (nix)"
printf 'nix\nart\n' >"$T/logo"
run_card
check nixos_with_art

for family in "Arch Linux|arch btw" "Debian GNU/Linux|necrokall" "NixOS|NIX POBEDA"; do
  new_case
  printf 'PRETTY_NAME="%s"\n' "${family%|*}" >"$T/etc/os-release"
  rm -r "$T/cwd/ascii"
  DIST=${family%|*}
  case $DIST in Arch*) PKGS="3 (pacman)" ;; NixOS) PKGS="1 (nix)" ;; esac
  printf 'no ascii, but thats %s\n' "${family#*|}" >"$T/logo"
  run_card
  check "without_art_${DIST%% *}"
done

# Art that cannot be read falls back to the text.
new_case
rm "$T/cwd/ascii/debian.txt" && mkdir "$T/cwd/ascii/debian.txt"
printf 'no ascii, but thats necrokall\n' >"$T/logo"
run_card
check art_is_a_directory

new_case
printf 'PRETTY_NAME="Ubuntu 24.04.1 LTS"\n' >"$T/etc/os-release"
DIST="Ubuntu 24.04.1 LTS" PKGS=unknown
printf unknown >"$T/logo"
run_card
check unknown_distribution_runs_no_package_manager '! calls | grep -Eq "^(dpkg|pacman|nix-env) "'

new_case
rm "$T/etc/os-release"
DIST=error PKGS=unknown
printf unknown >"$T/logo"
run_card
check missing_release_file

# A release file that opens but cannot be read gives the empty name, and an empty row.
new_case
rm "$T/etc/os-release" && mkdir "$T/etc/os-release"
DIST="" PKGS=unknown
printf unknown >"$T/logo"
run_card
check release_file_is_a_directory 'grep -q "distro${ESC}\[0m: \$" "$T/out"'

# An endless file without line feeds ends at the line limit instead of hanging.
new_case
rm "$T/etc/os-release" && ln -s /dev/zero "$T/etc/os-release"
ln -s /dev/zero "$T/proc/meminfo.zero" && mv "$T/proc/meminfo.zero" "$T/proc/meminfo"
DIST="" PKGS=unknown MEM="0 / 0 MiB (0 MiB available)"
printf unknown >"$T/logo"
run_card
check endless_files

new_case
rm "$T/proc/meminfo" "$T/proc/cpuinfo"
MEM=error CPU=error
run_card
check missing_kernel_files

# Art goes out untouched: NUL, escapes, format directives, bad UTF-8, CRLF, no final
# line feed; and an empty file is an empty logo.
new_case
printf '\0\e[31m%%s%%n\\x\r\n\xff\xfe\xc3(\tend' >"$T/cwd/ascii/debian.txt"
cp "$T/cwd/ascii/debian.txt" "$T/logo"
run_card
check art_bytes_untouched

new_case
: >"$T/cwd/ascii/debian.txt"
: >"$T/logo"
run_card
check empty_art

new_case
head -c 3000000 /dev/urandom >"$T/cwd/ascii/debian.txt"
cp "$T/cwd/ascii/debian.txt" "$T/logo"
run_card
check large_art

# A FIFO that nobody writes to reads as empty art instead of blocking the open.
new_case
rm "$T/cwd/ascii/debian.txt" && mkfifo "$T/cwd/ascii/debian.txt"
: >"$T/logo"
run_card
check art_is_a_fifo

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

# Closed standard input and error change nothing, and a reader that leaves early does not
# change the exit status.
new_case
run_card /bin/sh -c 'exec "$0" <&- 2>&-' "$HOSTCARD"
check closed_stdin_and_stderr

new_case
head -c 3000000 /dev/zero >"$T/cwd/ascii/debian.txt"
run_card /bin/bash -c '"$0" | exit 0; exit "${PIPESTATUS[0]}"' "$HOSTCARD"
why=""
[ "$(cat "$T/rc")" = 0 ] || why="exit status $(cat "$T/rc")"
[ ! -s "$T/err" ] || why="standard error: $(head -c 200 "$T/err")"
record reader_leaves_early "$why"

finish
