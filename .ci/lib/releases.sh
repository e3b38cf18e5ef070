# shellcheck shell=bash
# The Debian releases CI knows, and the archive it fetches them from, for the CI scripts,
# which source this file. A release is named by its number (12) once it has one, else by
# the archive's name of its suite (testing, unstable); where a script needs the archive's
# name of a numbered release, release_suite gives it.
#
# The day Debian releases testing, its number and codename go at the end of STABLE, and
# every step follows: COVERED then holds the new stable release, the one before it and the
# new testing, and the validity rule below takes the new release for a stable one.

# Every numbered release a step may meet, oldest first, as NUMBER:CODENAME.
STABLE=(12:bookworm 13:trixie)

# The releases each step covers, oldest first: the two newest numbered ones and testing.
# shellcheck disable=SC2034 # used by the scripts that source this one
COVERED=("${STABLE[-2]%%:*}" "${STABLE[-1]%%:*}" testing)

# The archive; DEBIAN_MIRROR sets another.
# shellcheck disable=SC2034 # used by the scripts that source this one
MIRROR=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

# release_suite RELEASE: the archive's name of RELEASE's suite: a number's codename, any
# other name as it is. A number STABLE does not hold fails, naming this file.
release_suite() {
  local entry
  case $1 in
  [0-9]*)
    for entry in "${STABLE[@]}"; do
      [ "${entry%%:*}" != "$1" ] || { echo "${entry#*:}"; return 0; }
    done
    echo "release_suite: Debian $1 is not in STABLE in .ci/lib/releases.sh" >&2
    return 1
    ;;
  *) echo "$1" ;;
  esac
}

# releases_from RELEASE: RELEASE and every release newer than it, oldest first, one a
# line: those of STABLE, testing and sid; the next one that serves what a step needs is
# looked for there. A release not among them is newer than all but sid.
releases_from() {
  local known=() entry i
  for entry in "${STABLE[@]}"; do known+=("${entry%%:*}"); done
  known+=(testing sid)
  for i in "${!known[@]}"; do
    [ "${known[$i]}" != "$1" ] || { printf '%s\n' "${known[@]:$i}"; return 0; }
  done
  printf '%s\n' "$1" sid
}

# release_rolling RELEASE: whether RELEASE (a number, or any suite or codename) is testing or
# unstable rather than a numbered release. Their Release files carry a validity date of a
# few days, which a copy of the archive, as CI may reach, outlives, while a user of the
# real archive never sees one expire: for them apt is told to let that date go. A numbered
# release's Release files carry none.
release_rolling() {
  local entry
  case $1 in [0-9]*) return 1 ;; esac
  for entry in "${STABLE[@]}"; do
    [ "${entry#*:}" != "$1" ] || return 1
  done
  case $1 in oldstable | stable) return 1 ;; esac
  return 0
}

# release_here: the release of the machine this runs on: its number where os-release
# gives one (also one that STABLE does not hold yet), else sid or testing. Testing and
# unstable share base-files, which gives neither a number: only the machine's apt sources
# tell them apart.
release_here() {
  local number
  # shellcheck source=/dev/null
  number=$(. /etc/os-release && echo "${VERSION_ID:-}")
  [ -z "$number" ] || { echo "$number"; return 0; }
  # shellcheck disable=SC2016 # the format is apt's, not the shell's
  if apt-get indextargets --no-release-info --format '$(RELEASE)' | grep -qxE 'sid|unstable'; then
    echo sid
  else
    echo testing
  fi
}
