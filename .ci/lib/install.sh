# shellcheck shell=bash
# Installing on the CI machine what a step runs there, one way for every step, for the CI
# scripts, which source this file.

# machine_install PACKAGE...: installs each PACKAGE not installed yet and leaves the others
# alone, so that apt marks nothing installed by hand that was not; without what they
# recommend, as a step needs only what it names; waiting for another apt to finish rather
# than failing, as the machine may be shared. apt's output goes to standard error.
machine_install() {
  local packages=() package
  for package; do
    # shellcheck disable=SC2016 # the format is dpkg-query's, not the shell's
    [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" = installed ] ||
      packages+=("$package")
  done
  [ "${#packages[@]}" != 0 ] || return 0
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    --no-install-recommends "${packages[@]}" >&2
}

# machine_install_pivot_root: pivot_root, which is util-linux's in Debian 12 and 13 and
# util-linux-extra's from testing on: that package wherever the archive has it (12 and 13
# have one too).
machine_install_pivot_root() {
  if apt-cache show util-linux-extra >/dev/null 2>&1; then machine_install util-linux-extra; fi
}
