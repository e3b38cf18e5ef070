#!/usr/bin/env bash
# Measures hostcard against the floor (bench/floor.c: only the work a card cannot do
# without) on this machine's real commands, and prints the figures as Markdown.
#   quick, the default: wall time with the real commands and with 30 MB of command output,
#     as ratios to the floor, and peak resident memory, in ROUNDS rounds (7 by default);
#   --full: also the start-up cost of the C++ runtime linked shared, partly static or fully
#     static, growth with a command's output and with the art file, and how much of
#     /proc/cpuinfo is read, in ROUNDS rounds (31 by default).
# Each round times both programs back to back: with hyperfine where it is installed, else
# with bench/timer.c, which the script builds and says so. Peaks are wait4's, through
# bench/timer.c, as GNU time would report them.
# usage: bench/run.sh [--full]   (needs cmake, cc and c++; hyperfine if there; --full uses
# strace and valgrind when they are there). A progress line goes to standard error about
# every 5 s. It runs on whatever CPUs it is given and says which: `taskset -c 14
# bench/run.sh` keeps every build and measurement on CPU 14.
set -euo pipefail
full=false
case ${1:-} in
  --full) full=true ;;
  "") ;;
  *) echo "usage: bench/run.sh [--full]" >&2 && exit 2 ;;
esac
for need in cmake cc c++; do
  command -v "$need" >/dev/null || {
    echo "bench/run.sh needs $need (apt-get install cmake gcc g++)" >&2
    exit 1
  }
done
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-bench
if $full; then rounds=${ROUNDS:-31}; else rounds=${ROUNDS:-7}; fi
tmp=$(mktemp -d)
started=$SECONDS

# What the script is doing, on standard error when a step starts, and again, as still
# running, after each 5 s without a line. The ticker goes by the age of the last line, not
# by a 5 s clock of its own, whose tick could fall in the second a step starts and print
# that step's line twice.
phase() {
  echo "$*" >"$tmp/phase"
  echo "bench: $((SECONDS - started)) s: $*" >&2
}
: >"$tmp/phase"
(while sleep 1; do
  # The step is read before its age, so that a step just begun is never called still
  # running.
  step=$(cat "$tmp/phase" 2>/dev/null) || exit 0
  last=$(stat -c %Y "$tmp/phase" 2>/dev/null) || exit 0
  if (($(date +%s) - last >= 5)); then
    echo "bench: $((SECONDS - started)) s: still $step" >&2
    touch "$tmp/phase"
  fi
done) >/dev/null &
ticker=$!
trap 'kill "$ticker" 2>/dev/null; rm -rf "$tmp"' EXIT
if command -v hyperfine >/dev/null; then
  timing="hyperfine $(hyperfine --version | cut -d' ' -f2)"
else
  timing="bench/timer.c (hyperfine is not installed)"
  echo "bench: hyperfine is not installed; timing with bench/timer.c instead" >&2
fi

# --- builds -----------------------------------------------------------------------------
build() { # build NAME CMAKE-ARGS...
  local name=$1
  shift
  phase "building hostcard, $name"
  cmake -S "$root" -B "$out/$name" -DCMAKE_BUILD_TYPE=Release -DHOSTCARD_TESTS=OFF "$@" \
    >/dev/null
  cmake --build "$out/$name" -j >/dev/null
}
build partly-static
if $full; then
  build shared -DHOSTCARD_STATIC_RUNTIME=OFF
  build fully-static -DCMAKE_EXE_LINKER_FLAGS=-static
fi
phase "building the floor and the timer"
mkdir -p "$out"
cc -O2 -o "$out/floor" "$root/bench/floor.c"
cc -O2 -o "$out/timer" "$root/bench/timer.c"
tool=$out/partly-static/hostcard
floor=$out/floor

# --- helpers ----------------------------------------------------------------------------
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# paired RUNS A B WHAT: in each of $rounds rounds, A and B are timed back to back, RUNS
# times each after 3 warm-up runs; prints the median over the rounds of A's and B's median
# times in ms, and of their ratio B/A, then the lowest and the highest of the rounds'
# ratios. The median of the ratios need not be the ratio of the two medians. Each command
# is split at blanks.
paired() {
  local runs=$1 a=$2 b=$3 r
  : >"$tmp/pairs"
  for ((r = 1; r <= rounds; r++)); do
    phase "$4, round $r of $rounds"
    if [[ $timing == hyperfine* ]]; then
      hyperfine -N -w 3 -r "$runs" --export-csv "$tmp/round.csv" "$a" "$b" >/dev/null 2>&1
      awk -F, 'NR == 2 { a = $4 } NR == 3 { b = $4 } END { print a * 1000, b * 1000, b / a }' \
        "$tmp/round.csv" >>"$tmp/pairs"
    else
      "$out/timer" "$runs" 3 "$a" "$b" | awk '{ print $1, $2, $2 / $1 }' >>"$tmp/pairs"
    fi
  done
  printf '%.2f %.2f %.4f %.4f %.4f\n' "$(cut -d' ' -f1 "$tmp/pairs" | median)" \
    "$(cut -d' ' -f2 "$tmp/pairs" | median)" "$(cut -d' ' -f3 "$tmp/pairs" | median)" \
    "$(cut -d' ' -f3 "$tmp/pairs" | sort -g | head -n 1)" \
    "$(cut -d' ' -f3 "$tmp/pairs" | sort -g | tail -n 1)"
}

# peak_kib PROGRAM [NAME=VALUE...]: the highest peak resident set of ten runs of PROGRAM,
# with the variables set, in KiB. Without env in between, whose own peak would count.
peak_kib() {
  phase "peak memory: $*"
  env "${@:2}" "$out/timer" 5 0 "$1" "$1" | awk '{ print ($3 > $4) ? $3 : $4 }'
}

pct() { awk -v r="$1" 'BEGIN { printf "%+.1f%%", (r - 1) * 100 }'; }

# --- the machine ------------------------------------------------------------------------
cd "$root" # the art is read from ./ascii, by both
echo "## $(date -u +%Y-%m-%d), $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r)"
echo
echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc --all) CPUs;" \
  "$timing, $rounds rounds, $($full && echo full || echo quick)"
echo
echo "Run on CPUs $(awk '/^Cpus_allowed_list/ { print $2 }' /proc/self/status);" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) at the start."
echo

# Stubs answer the five command lines; uname -r prints SIZE bytes. The art sizes use a
# directory of their own.
mkdir -p "$tmp/bin" "$tmp/cwd/ascii"
ln -s "$(command -v sh)" "$tmp/bin/sh"
head -c 30000000 /dev/zero | tr '\0' k >"$tmp/big"
printf '#!/bin/sh\n[ "$1" = -r ] && exec %s -c "${SIZE:-0}" %s\necho x\n' \
  "$(command -v head)" "$tmp/big" >"$tmp/bin/uname"
chmod +x "$tmp/bin/uname"
output() { echo "env PATH=$tmp/bin SIZE=${1}000000 $2"; } # output MB PROGRAM

# --- the targets: wall time and memory --------------------------------------------------
read -r floorMs toolMs ratio low high < <(paired 10 "$floor" "$tool" "wall time, real commands")
read -r bigFloorMs bigToolMs bigRatio bigLow bigHigh < <(paired 10 "$(output 30 "$floor")" \
  "$(output 30 "$tool")" "wall time, 30 MB of command output")
toolPeak=$(peak_kib "$tool" PATH=/nonexistent)
floorPeak=$(peak_kib "$floor" PATH=/nonexistent)
bigToolPeak=$(peak_kib "$tool" PATH="$tmp/bin" SIZE=30000000)
bigFloorPeak=$(peak_kib "$floor" PATH="$tmp/bin" SIZE=30000000)
echo "The floor is bench/floor.c, plain C that does only the work a card cannot do without:" \
  "it reads the same files, runs the same five command lines through sh and writes what" \
  "they printed in one go, so whatever hostcard takes beyond it is hostcard's own."
echo "Each round times the two back to back; a time over the floor is the median of the" \
  "rounds' ratios of hostcard's time to the floor's, +1.0% meaning 1% slower. A memory" \
  "figure over the floor is hostcard's peak less the floor's."
echo
echo "| measure | floor | hostcard | hostcard over floor (median of round ratios) |"
echo "|---|---|---|---|"
echo "| wall time, real commands (median of round medians) | $floorMs ms | $toolMs ms | $(pct "$ratio") |"
echo "| wall time, 30 MB of command output | $bigFloorMs ms | $bigToolMs ms | $(pct "$bigRatio") |"
echo "| peak resident memory, no commands | $floorPeak KiB | $toolPeak KiB | $((toolPeak - floorPeak)) KiB |"
echo "| peak resident memory, 30 MB of command output | $bigFloorPeak KiB | $bigToolPeak KiB | $((bigToolPeak - bigFloorPeak)) KiB |"
echo
echo "The rounds' ratios of wall time ranged from $(pct "$low") to $(pct "$high") with the real" \
  "commands, and from $(pct "$bigLow") to $(pct "$bigHigh") with 30 MB of output."
echo
awk -v r="$ratio" -v p="$toolPeak" -v b="$bigRatio" -v d="$((bigToolPeak - bigFloorPeak))" 'BEGIN {
  printf "Targets: hostcard'"'"'s wall time at most 3%% over the floor'"'"'s: %s; its peak at most", \
    (r <= 1.03 ? "met" : "MISSED")
  printf " 2048 KiB: %s; with 30 MB of output, its wall time at most 10%% over the floor'"'"'s: %s,", \
    (p <= 2048 ? "met" : "MISSED"), (b <= 1.10 ? "met" : "MISSED")
  printf " and its peak at most the output'"'"'s size (29297 KiB) over the floor'"'"'s: %s.\n", \
    (d <= 29297 ? "met" : "MISSED") }'
if ! $full; then
  echo
  echo "Quick run, $((SECONDS - started)) s; \`bench/run.sh --full\` gives every figure."
  exit 0
fi
echo

# --- start-up: how the C++ runtime is linked --------------------------------------------
echo "| C++ runtime, run with PATH empty | time | /bin/true, same rounds | over /bin/true | peak memory |"
echo "|---|---|---|---|---|"
for variant in shared partly-static fully-static; do
  read -r trueMs ms _ < <(paired 200 "env PATH= /bin/true" "env PATH= $out/$variant/hostcard" \
    "start-up, $variant")
  echo "| $variant | $ms ms | $trueMs ms | $(awk -v a="$ms" -v b="$trueMs" 'BEGIN { printf "%+.2f", a - b }') ms | $(peak_kib "$out/$variant/hostcard" PATH=/nonexistent) KiB |"
done
if command -v valgrind >/dev/null; then
  echo
  for variant in shared partly-static fully-static; do
    phase "callgrind, $variant"
    n=$(env PATH= "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null \
      "$out/$variant/hostcard" 2>&1 >/dev/null | awk '/refs:/ { gsub(",", "", $NF); print $NF }')
    echo "Instructions for a run with PATH empty, $variant: $n."
  done
fi
echo

# --- growth with the size of the input --------------------------------------------------
echo "| input | floor | hostcard | hostcard over floor (median of round ratios) |"
echo "|---|---|---|---|"
declare -A took
for mb in 1 10 30; do
  read -r f t r _ < <(paired 10 "$(output "$mb" "$floor")" "$(output "$mb" "$tool")" \
    "command output, $mb MB")
  took[out$mb]=$t
  echo "| command output, $mb MB | $f ms | $t ms | $(pct "$r") |"
done
cd "$tmp/cwd"
for mb in 1 20; do
  head -c "${mb}000000" /dev/urandom >ascii/debian.txt
  cp ascii/debian.txt ascii/arch.txt && cp ascii/debian.txt ascii/nix.txt
  read -r f t r _ < <(paired 10 "env PATH=$tmp/bin $floor" "env PATH=$tmp/bin $tool" \
    "art file, $mb MB")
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
  phase "strace of /proc/cpuinfo"
  read -r bytes < <(PATH=/nonexistent "$(command -v strace)" -qq -P /proc/cpuinfo -e trace=read "$tool" \
    2>&1 >/dev/null | awk -F'= ' '/^read/ { n += $NF } END { print n + 0 }')
  echo "/proc/cpuinfo: $bytes of its $(wc -c </proc/cpuinfo) bytes read; the first model name" \
    "is on line $(grep -n -m1 'model name' /proc/cpuinfo | cut -d: -f1)."
  echo
fi
echo "Full run, $((SECONDS - started)) s."
