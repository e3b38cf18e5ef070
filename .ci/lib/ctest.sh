# shellcheck shell=bash
# Reading ctest's output, for the CI scripts, which source this file: each of ctest's texts
# is read here alone.

# ctest_summary LOG: prints ctest's summary line in LOG ("N% tests passed, F tests failed
# out of T"); fails if there is none.
ctest_summary() {
  grep -Eo '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$1"
}

# ctest_all_passed LOG: whether the summary in LOG says that every test passed. A test
# that was skipped counts as passed there: ctest_skipped tells those.
ctest_all_passed() {
  ctest_summary "$1" | grep -q '^100% '
}

# ctest_failed LOG: the names of the tests that LOG lists as failed, one a line.
ctest_failed() {
  sed -n '/tests FAILED:/,$p' "$1" | sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\).*/\1/p'
}

# ctest_skipped LOG [NAME]: prints the lines of ctest's summary in LOG that list a test as
# skipped, of the test NAME (an extended regular expression of names) alone if given;
# fails if there is none.
ctest_skipped() {
  grep -E "^[[:space:]]*[0-9]+ - (${2:-.*}) \(Skipped\)\$" "$1"
}

# ctest_list DIR [REGEX]: the names of the tests registered in the build DIR, or of those
# that match REGEX, one a line, sorted.
ctest_list() {
  ctest --test-dir "$1" -N ${2:+-R "$2"} | sed -n 's/^ *Test *#[0-9]*: //p' | sort
}
