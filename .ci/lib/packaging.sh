# shellcheck shell=bash
# What every package of the project holds and how each is checked, for the CI scripts that
# check one, which source it from the repository root: the lintian run, the files, the
# version and its copies.

# Every lintian run of a package: every tag fails, the info and pedantic ones too.
# shellcheck disable=SC2034 # used by the scripts that source this one
LINTIAN="lintian --pedantic --display-info --fail-on error,warning,info,pedantic"

# package_contents PREFIX: the files every package holds (packaging/contents), below PREFIX.
package_contents() {
  grep -v -e '^#' -e '^$' packaging/contents | sed "s|^|$1/|"
}

# missing_contents PREFIX LISTING: fails, naming each one, if any file every package holds
# is not a line of LISTING.
missing_contents() {
  local path missing=0
  while read -r path; do
    if ! grep -qxF "$path" <<<"$2"; then
      echo "FAIL: $path, which every install of hostcard holds, is missing" >&2
      missing=1
    fi
  done < <(package_contents "$1")
  return "$missing"
}

# project_version: the version the project() call in CMakeLists.txt sets.
project_version() {
  sed -n 's/^project(hostcard VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

# check_versions: fails, naming each one, if a copy of the version differs from project()'s.
check_versions() {
  local version copies=() copy wrong=0
  version=$(project_version)
  copies+=("PKGBUILD:$(sed -n 's/^pkgver=//p' packaging/arch/PKGBUILD)")
  copies+=("package.nix:$(sed -n 's/^  version = "\(.*\)";$/\1/p' packaging/nix/package.nix)")
  # The Debian revision, after the last hyphen, is the package's own.
  copies+=("changelog:$(sed -n '1s/^hostcard (\(.*\)-[^-]*).*/\1/p' debian/changelog)")
  copies+=("man page:$(sed -n 's/^\.TH .* "hostcard \([^"]*\)".*/\1/p' man/hostcard.1)")
  while read -r copy; do
    copies+=("README.md:$copy")
  done < <(grep -o 'hostcard-[0-9][0-9.]*[0-9]' README.md | sed 's/^hostcard-//')
  for copy in "${copies[@]}"; do
    if [ "${copy#*:}" != "$version" ]; then
      echo "FAIL: the ${copy%%:*} gives the version '${copy#*:}'," \
        "project() in CMakeLists.txt $version" >&2
      wrong=1
    fi
  done
  return "$wrong"
}
