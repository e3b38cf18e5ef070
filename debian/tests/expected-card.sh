# shellcheck shell=bash
# The card hostcard must show on a Debian system, made from what the system says of itself.
# Sourced by the installed-package test here and by CI's boots of other architectures, so
# that both hold the card to one set of rules. FACTS is a directory of files a run on the
# system left behind:
#   os-release.out  /etc/os-release          kernel.out     uname -r
#   meminfo.out     /proc/meminfo            host.out       uname -n
#   cpuinfo.out     /proc/cpuinfo            user.out       whoami
#   installed.out   the number of packages dpkg has installed
#   gpu.out, gpu.status   the output and exit status of "lspci | grep -E 'VGA|3D'"

# trim: each line without white space at either end.
trim() {
  sed 's/^[[:space:]]*//; s/[[:space:]]*$//'
}

# The card's colours, separator and rows, from the source tree, as the end-to-end tests
# have them.
# shellcheck source=tests/card-look.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/card-look.sh"

# gpu_row LISTING STATUS: the gpu row for that output and exit status of
# "lspci | grep -E 'VGA|3D'": the first line whose class (before its first ": ") is a
# display class, its description up to any further ": ", without parenthesised groups,
# "Corporation" and brackets, its blanks folded.
gpu_row() {
  local listing=$1 line class description
  [ "$2" = 0 ] || { echo "Unknown GPU"; return; }
  [[ $listing == *": "* ]] || { echo "GPU not found"; return; }
  while IFS= read -r line; do
    class=${line%%: *}
    [ "$class" != "$line" ] || continue
    [[ $class == *VGA* || $class == *3D* ]] || continue
    [[ $class != *"Non-VGA unclassified device"* ]] || continue
    description=${line#*: }
    description=${description%%: *}
    echo "$description" | sed 's/(.*)//g; s/Corporation//g; s/[][]//g; s/[[:space:]]\+/ /g' | trim
    return
  done <<<"$listing"
  echo "Unknown GPU"
}

# memory_row MEMINFO CARD: the memory row. Used and available move between the card's look
# at /proc/meminfo and the one in MEMINFO, so CARD's own row is taken when it has the
# row's form, MEMINFO's total and used = total - available; otherwise the row's form.
memory_row() {
  local total shown
  total=$(($(awk '$1 == "MemTotal:" { print $2 }' "$1") / 1024))
  shown=$(card_plain "$2" | sed -n 's/^> memory: //p')
  if [[ $shown =~ ^(-?[0-9]+)\ /\ $total\ MiB\ \(([0-9]+)\ MiB\ available\)$ ]] &&
    [ "${BASH_REMATCH[1]}" = $((total - BASH_REMATCH[2])) ]; then
    echo "$shown"
  else
    echo "<used> / $total MiB (<available> MiB available)"
  fi
}

# expected_card FACTS ART CARD: the whole card, the logo from the art file ART, with the
# memory row as memory_row takes it from CARD.
expected_card() {
  local facts=$1 distro cpu
  distro=$(sed -n 's/^PRETTY_NAME=//p' "$facts/os-release.out" | head -n 1 |
    sed 's/^"*//; s/"*$//' | trim)
  cpu=$(grep -m 1 '^model name' "$facts/cpuinfo.out" | cut -d : -f 2- | trim || true)
  card_head "$2"
  card_row distro "$distro"
  card_row packages "$(cat "$facts/installed.out") (apt)"
  card_row kernel "$(cat "$facts/kernel.out")"
  card_row hostname "$(cat "$facts/user.out")@$(cat "$facts/host.out")"
  card_row memory "$(memory_row "$facts/meminfo.out" "$3")"
  card_row cpu "$cpu"
  card_row gpu "$(gpu_row "$(cat "$facts/gpu.out")" "$(cat "$facts/gpu.status")")"
}
