# shellcheck shell=bash
# What the tests and the static checks need from Debian beyond a compiler and cmake, in one
# place, for the CI scripts, which source this file. The copies that must also live elsewhere
# are checked against it by test_packages_agree, which .ci/run calls before its long steps.

# By the names a user installs: GoogleTest's headers (and so its sources, which the build
# prefers), the real programs the end-to-end tests run, and clang-format for the format
# test.
TEST_PACKAGES=(libgtest-dev pciutils pacman-package-manager nix-bin clang-format)
# What .ci/checks runs, as docs/CONTRIBUTING.md installs it for a contributor.
CHECKER_PACKAGES=(shellcheck clang-tidy cppcheck valgrind)

# test_build_depends: the same as a package build's dependencies, one a line: GoogleTest's
# sources by their own package's name, and no clang-format, as the package builds leave
# the format test out.
test_build_depends() {
  local package
  for package in "${TEST_PACKAGES[@]}"; do
    case $package in
    libgtest-dev) echo googletest ;;
    clang-format) ;;
    *) echo "$package" ;;
    esac
  done
}

# test_packages_agree: whether the README's test install lines, debian/control's
# Build-Depends for the tests (those marked <!nocheck>) and docs/CONTRIBUTING.md's install
# line for the checks name these packages; says which differ.
test_packages_agree() {
  local want lines readme control line status=0
  want=$(printf '%s\n' "${TEST_PACKAGES[@]}" | sort)
  # The quick start's second line and the Tests block's first command, with continued
  # lines joined: the packages after --no-install-recommends, up to the end or an &&.
  lines=$(sed -e ':a' -e '/\\$/{N; s/\\\n *//; ba' -e '}' README.md |
    grep '^sudo apt-get install .*libgtest-dev')
  [ "$(grep -c . <<<"$lines")" = 2 ] ||
    { echo "FAIL: README.md holds not two lines that install what the tests need"; status=1; }
  while IFS= read -r line; do
    readme=$(sed 's/.*--no-install-recommends //; s/ *&&.*//' <<<"$line" | tr ' ' '\n' | grep . | sort)
    if [ "$readme" != "$want" ]; then
      echo "FAIL: README.md installs for the tests:" $readme "; .ci/lib/test-packages.sh says:" $want
      status=1
    fi
  done <<<"$lines"
  line=$(grep '^sudo apt-get install -y shellcheck ' docs/CONTRIBUTING.md | sed 's/^sudo apt-get install -y //')
  if [ "$line" != "${CHECKER_PACKAGES[*]}" ]; then
    echo "FAIL: docs/CONTRIBUTING.md installs for .ci/checks: $line; .ci/lib/test-packages.sh says: ${CHECKER_PACKAGES[*]}"
    status=1
  fi
  control=$(sed -n 's/^ *\([^ ,(:]*\)\(:native\)\? *<!nocheck>,$/\1/p' debian/control | sort)
  want=$(test_build_depends | sort)
  if [ "$control" != "$want" ]; then
    echo "FAIL: debian/control's <!nocheck> Build-Depends:" $control "; .ci/lib/test-packages.sh says:" $want
    status=1
  fi
  return "$status"
}
