# shellcheck shell=bash
# Reading ctest's output, for the CI scripts, which source this file.

# ctest_skipped LOG [NAME]: prints the lines of ctest's summary in LOG that list a test as
# skipped, of the test NAME (an extended regular expression of names) alone if given;
# fails if there is none.
ctest_skipped() {
  grep -E "^[[:space:]]*[0-9]+ - (${2:-.*}) \(Skipped\)\$" "$1"
}
