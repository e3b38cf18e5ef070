#!/usr/bin/env bash
# Fails unless every object of the fuzzing build's core library carries libFuzzer's coverage
# counters, without which the fuzzers run blind over the parsers.
# usage: fuzz/check-coverage.sh LIBRARY.a
set -euo pipefail
lib=$1
sections=$(readelf -S --wide "$lib")
objects=$(grep -c '^File: ' <<<"$sections")
covered=$(awk '/^File: / { file = $2 } /__sancov_cntrs/ { seen[file] = 1 }
  END { n = 0; for (f in seen) n++; print n }' <<<"$sections")
echo "$covered of $objects objects in $lib carry coverage counters"
[ "$objects" -gt 0 ] && [ "$covered" = "$objects" ]
