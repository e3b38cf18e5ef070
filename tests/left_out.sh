#!/usr/bin/env bash
# Stands for a test that configure left out, as what it needs is missing here: shown as
# skipped with REASON, and failed where HOSTCARD_REQUIRE_ALL is set to anything but the
# empty string, as a skipped case is.
# usage: left_out.sh REASON
echo "SKIP: $1"
if [ -n "${HOSTCARD_REQUIRE_ALL:-}" ]; then
  echo "FAIL: HOSTCARD_REQUIRE_ALL is set, and this test was left out"
  exit 1
fi
exit 77
