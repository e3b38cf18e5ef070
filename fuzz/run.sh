#!/usr/bin/env bash
# Runs every fuzz target at once for SECONDS each, growing a corpus per target from the
# seeds in fuzz/corpus, and fails if any target finds a crash or a broken property.
# usage: fuzz/run.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR from the "sanitize" preset; an input
# that takes over FUZZ_TIMEOUT seconds, 10 by default, counts as a hang)
set -euo pipefail
seconds=${1:-60}
build=$(realpath "${2:-build-san}")
fuzz=$(cd "$(dirname "$0")" && pwd)
seeds=$fuzz/corpus
# The targets are the fuzz/*_fuzz.cpp files; a target that needs longer inputs than 4096
# bytes says so in a "// max_len: N" line of its own.
targets=()
for source in "$fuzz"/*_fuzz.cpp; do
  name=${source##*/}
  targets+=("${name%_fuzz.cpp}")
done
pids=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  max_len=$(sed -n 's|^// max_len: \([0-9]*\).*|\1|p' "$fuzz/${target}_fuzz.cpp")
  mkdir -p "$corpus" "$build/fuzz-crashes/$target"
  "$build/${target}_fuzz" -max_total_time="$seconds" -max_len="${max_len:-4096}" \
    -timeout="${FUZZ_TIMEOUT:-10}" -print_final_stats=1 -artifact_prefix="$build/fuzz-crashes/$target/" \
    "$corpus" "$seeds/$target" >"$build/fuzz-$target.log" 2>&1 &
  pids+=("$!")
done
status=0
i=0
for target in "${targets[@]}"; do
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
