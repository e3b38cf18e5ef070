#!/usr/bin/env bash
# Runs every fuzz target at once for SECONDS each, growing a corpus per target from the
# seeds in fuzz/corpus, and fails if any target finds a crash or a broken property.
# usage: fuzz/run.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR from the "sanitize" preset; an input
# that takes over FUZZ_TIMEOUT seconds, 10 by default, counts as a hang)
set -euo pipefail
seconds=${1:-60}
build=$(realpath "${2:-build-san}")
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
# The line-based parsers need inputs beyond the 64 KiB line limit.
declare -A maxLen=([lines]=140000 [release]=140000 [meminfo]=140000 [cpuinfo]=140000
                   [trim]=4096 [gpu]=4096)
pids=()
for target in lines trim release meminfo cpuinfo gpu; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus" "$build/fuzz-crashes/$target"
  "$build/${target}_fuzz" -max_total_time="$seconds" -max_len="${maxLen[$target]}" \
    -timeout="${FUZZ_TIMEOUT:-10}" -print_final_stats=1 -artifact_prefix="$build/fuzz-crashes/$target/" \
    "$corpus" "$seeds/$target" >"$build/fuzz-$target.log" 2>&1 &
  pids+=("$!")
done
status=0
i=0
for target in lines trim release meminfo cpuinfo gpu; do
  if wait "${pids[$i]}"; then
    echo "$target: ok, $(grep -o 'stat::number_of_executed_units: [0-9]*' \
      "$build/fuzz-$target.log" | grep -o '[0-9]*$') runs in ${seconds}s"
  else
    echo "$target: FAILED, see $build/fuzz-$target.log"
    tail -n 30 "$build/fuzz-$target.log"
    status=1
  fi
  i=$((i + 1))
done
exit "$status"
