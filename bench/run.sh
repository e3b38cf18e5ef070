#!/usr/bin/env bash
# Measures hostcard against the floor (bench/floor.c: only the work a card cannot do
# without) on this machine's real commands, and prints the figures as Markdown:
#   - wall time, as the median over ROUNDS rounds of hyperfine timing both, the median of
#     the rounds' ratios, and the lowest and highest of those ratios;
#   - peak resident memory of hostcard's own process (no commands run), by GNU time;
#   - start-up cost of the C++ runtime linked shared, partly static or fully static;
#   - growth with a command's output and with the art file, from stubs;
#   - how much of /proc/cpuinfo is read.
# usage: bench/run.sh   (ROUNDS=31 by default; needs cmake, cc, c++, hyperfine, GNU time,
# and strace and valgrind for the last figures). It runs on whatever CPUs it is given and
# says which: `taskset -c 14 bench/run.sh` keeps every build and measurement on CPU 14.
set -euo pipefail
for need in cmake cc c++ hyperfine /usr/bin/time; do
  command -v "$need" >/dev/null || {
    echo "bench/run.sh needs $need (apt-get install cmake gcc g++ hyperfine time)" >&2
    exit 1
  }
done
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-bench
rounds=${ROUNDS:-31}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- builds -----------------------------------------------------------------------------
build() { # build NAME CMAKE-ARGS...
  local name=$1
  shift
  cmake -S "$root" -B "$out/$name" -DCMAKE_BUILD_TYPE=Release -DHOSTCARD_TESTS=OFF "$@" \
    >/dev/null
  cmake --build "$out/$name" -j >/dev/null
}
build partly-static
build shared -DHOSTCARD_STATIC_RUNTIME=OFF
build fully-static -DCMAKE_EXE_LINKER_FLAGS=-static
cc -O2 -o "$out/floor" "$root/bench/floor.c"
tool=$out/partly-static/hostcard
floor=$out/floor

# --- helpers ----------------------------------------------------------------------------
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paired RUNS A B: in each of $rounds rounds, hyperfine times A and B back to back; prints
# the median over the rounds of A's and B's median times in ms, and of their ratio B/A,
# then the lowest and the highest of the rounds' ratios. The median of the ratios need not
# be the ratio of the two medians.
paired() {
  local runs=$1 a=$2 b=$3 r
  : >"$tmp/pairs"
  for ((r = 0; r < rounds; r++)); do
    hyperfine -N -w 3 -r "$runs" --export-csv "$tmp/round.csv" "$a" "$b" >/dev/null 2>&1
    awk -F, 'NR == 2 { a = $4 } NR == 3 { b = $4 } END { print a * 1000, b * 1000, b / a }' \
      "$tmp/round.csv" >>"$tmp/pairs"
  done
  printf '%.2f %.2f %.4f %.4f %.4f\n' "$(cut -d' ' -f1 "$tmp/pairs" | median)" \
    "$(cut -d' ' -f2 "$tmp/pairs" | median)" "$(cut -d' ' -f3 "$tmp/pairs" | median)" \
    "$(cut -d' ' -f3 "$tmp/pairs" | sort -g | head -n 1)" \
    "$(cut -d' ' -f3 "$tmp/pairs" | sort -g | tail -n 1)"
}

peak_kib() { # the highest of five runs' peak resident set, in KiB, with no command to run
  local i m=0 k
  for i in 1 2 3 4 5; do
    k=$(PATH=/nonexistent /usr/bin/time -v "$@" 2>&1 >/dev/null |
      awk '/Maximum resident set size/ { print $NF }')
    [ "$k" -gt "$m" ] && m=$k
  done
  echo "$m"
}

pct() { awk -v r="$1" 'BEGIN { printf "%+.1f%%", (r - 1) * 100 }'; }

# --- the machine ------------------------------------------------------------------------
cd "$root" # the art is read from ./ascii, by both
echo "## $(date -u +%Y-%m-%d), $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r)"
echo
echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc --all) CPUs;" \
  "hyperfine $(hyperfine --version | cut -d' ' -f2), $rounds rounds"
echo
echo "Run on CPUs $(awk '/^Cpus_allowed_list/ { print $2 }' /proc/self/status);" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start."
echo

# --- the target: wall time and memory ---------------------------------------------------
read -r floorMs toolMs ratio low high < <(paired 10 "$floor" "$tool")
toolPeak=$(peak_kib "$tool")
floorPeak=$(peak_kib "$floor")
echo "| measure | floor | hostcard | hostcard over floor (median of round ratios) |"
echo "|---|---|---|---|"
echo "| wall time, real commands (median of round medians) | $floorMs ms | $toolMs ms | $(pct "$ratio") |"
echo "| peak resident memory, no commands | $floorPeak KiB | $toolPeak KiB | $((toolPeak - floorPeak)) KiB |"
echo
echo "The rounds' ratios of wall time ranged from $(pct "$low") to $(pct "$high")."
echo
awk -v r="$ratio" -v p="$toolPeak" 'BEGIN {
  printf "Targets: wall time at most 3%% over the floor: %s; peak at most 2048 KiB: %s.\n\n",
    (r <= 1.03 ? "met" : "MISSED"), (p <= 2048 ? "met" : "MISSED") }'

# --- start-up: how the C++ runtime is linked --------------------------------------------
echo "| C++ runtime, run with PATH empty | time | /bin/true, same rounds | over /bin/true | peak memory |"
echo "|---|---|---|---|---|"
for variant in shared partly-static fully-static; do
  read -r trueMs ms _ < <(paired 200 "env PATH= /bin/true" "env PATH= $out/$variant/hostcard")
  echo "| $variant | $ms ms | $trueMs ms | $(awk -v a="$ms" -v b="$trueMs" 'BEGIN { printf "%+.2f", a - b }') ms | $(peak_kib "$out/$variant/hostcard") KiB |"
done
if command -v valgrind >/dev/null; then
  echo
  for variant in shared partly-static fully-static; do
    n=$(env PATH= "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null \
      "$out/$variant/hostcard" 2>&1 >/dev/null | awk '/refs:/ { gsub(",", "", $NF); print $NF }')
    echo "Instructions for a run with PATH empty, $variant: $n."
  done
fi
echo

# --- growth with the size of the input --------------------------------------------------
# Stubs answer the five command lines; uname -r prints SIZE megabytes. The art sizes use a
# directory of their own.
mkdir -p "$tmp/bin" "$tmp/cwd/ascii"
ln -s "$(command -v sh)" "$tmp/bin/sh"
head -c 30000000 /dev/zero | tr '\0' k >"$tmp/big"
printf '#!/bin/sh\n[ "$1" = -r ] && exec %s -c "${SIZE:-0}" %s\necho x\n' \
  "$(command -v head)" "$tmp/big" >"$tmp/bin/uname"
chmod +x "$tmp/bin/uname"
echo "| input | floor | hostcard | hostcard over floor (median of round ratios) |"
echo "|---|---|---|---|"
declare -A took
for mb in 1 10 30; do
  read -r f t r _ < <(paired 10 "env PATH=$tmp/bin SIZE=${mb}000000 $floor" \
    "env PATH=$tmp/bin SIZE=${mb}000000 $tool")
  took[out$mb]=$t
  echo "| command output, $mb MB | $f ms | $t ms | $(pct "$r") |"
done
cd "$tmp/cwd"
for mb in 1 20; do
  head -c "${mb}000000" /dev/urandom >ascii/debian.txt
  cp ascii/debian.txt ascii/arch.txt && cp ascii/debian.txt ascii/nix.txt
  read -r f t r _ < <(paired 10 "env PATH=$tmp/bin $floor" "env PATH=$tmp/bin $tool")
  took[art$mb]=$t
  echo "| art file, $mb MB | $f ms | $t ms | $(pct "$r") |"
done
echo
slope() { awk -v a="$1" -v b="$2" -v mb="$3" 'BEGIN { printf "%.2f ms/MB", (b - a) / mb }'; }
echo "hostcard's growth: command output $(slope "${took[out1]}" "${took[out10]}" 9) from 1 to 10 MB" \
  "and $(slope "${took[out10]}" "${took[out30]}" 20) from 10 to 30 MB; art" \
  "$(slope "${took[art1]}" "${took[art20]}" 19) from 1 to 20 MB."
cd "$root"
echo
if command -v strace >/dev/null; then
  read -r bytes < <(PATH=/nonexistent "$(command -v strace)" -qq -P /proc/cpuinfo -e trace=read "$tool" \
    2>&1 >/dev/null | awk -F'= ' '/^read/ { n += $NF } END { print n + 0 }')
  echo "/proc/cpuinfo: $bytes of its $(wc -c </proc/cpuinfo) bytes read; the first model name" \
    "is on line $(grep -n -m1 'model name' /proc/cpuinfo | cut -d: -f1)."
fi
