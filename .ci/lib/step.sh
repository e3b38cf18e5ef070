# shellcheck shell=bash
# What every CI step shares, for the scripts, which source this file: its work folder and
# the one way out, jobs side by side, a command logged, a time limit, a retry, and HEAD.
#
#   on_exit FUNCTION          on every way out of the script from here on: the processes it
#                             started that still run, and all theirs, are killed and waited
#                             for, and then FUNCTION runs; if FUNCTION fails, so does the
#                             script. A script that fails then ends with the "FAIL:" lines
#                             of every job that failed, again, under "== what failed",
#                             where a long log's end is read first. INT, TERM and HUP exit
#                             130, 143 and 129.
#   work_folder NAME [FUNCTION]
#                             WORK, a new folder /var/tmp/hostcard-NAME.XXXXXX, removed on
#                             every way out (on_exit) after FUNCTION. A root made in it may be
#                             removed with it: its mounts went with its namespace.
#   jobs_each LOGS COMMAND... -- ITEM...
#                             runs COMMAND... ITEM for every ITEM at once, each one's output
#                             in LOGS/ITEM.log; then, in ITEM's order, waits for each one and
#                             prints its log. Fails if one of them does; one that failed and
#                             printed no "FAIL:" line gets one, which names its last line.
#                             Called where its status is tested (a || after it), it runs
#                             COMMAND with errexit off, as bash does for all below such a
#                             call: a COMMAND that relies on errexit is called bare.
#   logged LOG WHAT COMMAND...
#                             COMMAND with no input and its output in LOG, waited for in the
#                             background so that a signal to the script is acted on at once;
#                             where it fails, the end of LOG, then "FAIL: WHAT".
#   time_limit SECONDS WHAT COMMAND...
#                             the program COMMAND, killed after SECONDS, and then "FAIL: WHAT
#                             still ran after SECONDS s"; the status is COMMAND's, 137 if killed.
#   retry TRIES SECONDS COMMAND...
#                             COMMAND again, SECONDS apart, while it fails with status 75
#                             (EX_TEMPFAIL: try again), at most TRIES times in all.
#   head_tar FILE PREFIX [PATHSPEC...]
#                             HEAD's files (or those of PATHSPEC) in the tarball FILE, each
#                             under PREFIX, compressed as FILE's name says.
#   head_clone DIR            a clone of HEAD in DIR.
#
# on_exit kills with SIGKILL, since root_enter's unshare ignores SIGTERM and SIGINT while it
# waits; what runs in its namespace goes with it.

# Kept where a script sources this file again, by a library that needs it.
JOBS_FAILED=${JOBS_FAILED:-}
JOBS_ON_EXIT=${JOBS_ON_EXIT:-}
JOBS_WORK_CLEANUP=${JOBS_WORK_CLEANUP:-}

on_exit() {
  JOBS_ON_EXIT=$1
  JOBS_FAILED=$(mktemp)
  trap jobs_exit EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}

# shellcheck disable=SC2317 # called by the trap
jobs_exit() {
  local status=$?
  trap - EXIT INT TERM HUP
  # bash says "Killed" of each job it reaps, which is what was asked.
  jobs_kill_below "$$" 2>/dev/null
  "$JOBS_ON_EXIT" || [ "$status" != 0 ] || status=1
  if [ "$status" != 0 ] && [ -s "$JOBS_FAILED" ]; then
    echo "== what failed"
    awk '!seen[$0]++' "$JOBS_FAILED"
  fi
  rm -f "$JOBS_FAILED"
  exit "$status"
}

# jobs_kill_below PID: kills every process below PID, the shell that asks excepted, until
# none is left, and waits for the shell's own.
jobs_kill_below() {
  retry 10 0.1 jobs_kill_round "$1" || true
  wait 2>/dev/null || true
}

# jobs_kill_round PID: kills the processes below PID; 75 if there were any.
jobs_kill_round() {
  jobs_below "$1"
  [ "${#JOBS_BELOW[@]}" != 0 ] || return 0
  kill -KILL "${JOBS_BELOW[@]}" 2>/dev/null || true
  return 75
}

# jobs_below PID: sets JOBS_BELOW to every living process below PID but this shell, read
# from /proc by parent, in this shell, as a subshell would be one of them.
jobs_below() {
  local -A children=()
  local stat line pid ppid state queue next child
  JOBS_BELOW=()
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    pid=${stat#/proc/} pid=${pid%/stat}
    # The fields after the command's name, which may hold spaces and parentheses.
    line=${line##*) }
    state=${line%% *} line=${line#* } ppid=${line%% *}
    [ "$state" = Z ] || children[$ppid]+=" $pid"
  done
  queue=("$1")
  while [ "${#queue[@]}" != 0 ]; do
    next=()
    for pid in "${queue[@]}"; do
      for child in ${children[$pid]:-}; do
        [ "$child" = "$BASHPID" ] && continue
        JOBS_BELOW+=("$child")
        next+=("$child")
      done
    done
    queue=("${next[@]}")
  done
}

jobs_each() {
  local logs=$1 job=() item pids=() i=0 status failed=0
  shift
  while [ "$1" != -- ]; do job+=("$1"); shift; done
  shift
  mkdir -p "$logs"
  for item; do
    "${job[@]}" "$item" >"$logs/$item.log" 2>&1 &
    pids+=("$!")
  done
  for item; do
    status=0
    wait "${pids[$i]}" || status=$?
    i=$((i + 1))
    if [ "$status" != 0 ] && ! grep -q '^FAIL:' "$logs/$item.log"; then
      echo "FAIL: $item: ${job[0]} stopped with status $status after:" \
        "$(tail -n 1 "$logs/$item.log")" >>"$logs/$item.log"
    fi
    cat "$logs/$item.log"
    [ "$status" != 0 ] || continue
    failed=1
    [ -z "$JOBS_FAILED" ] || grep '^FAIL:' "$logs/$item.log" >>"$JOBS_FAILED"
  done
  return "$failed"
}

work_folder() {
  WORK=$(mktemp -d "/var/tmp/hostcard-$1.XXXXXX")
  JOBS_WORK_CLEANUP=${2:-}
  on_exit jobs_work_cleanup
}

# shellcheck disable=SC2317 # called by on_exit
jobs_work_cleanup() {
  local status=0
  [ -z "$JOBS_WORK_CLEANUP" ] || "$JOBS_WORK_CLEANUP" || status=1
  rm -rf --one-file-system "$WORK" || status=1
  return "$status"
}

logged() {
  local log=$1 what=$2 status=0
  shift 2
  "$@" </dev/null >"$log" 2>&1 &
  wait "$!" || status=$?
  [ "$status" != 0 ] || return 0
  tail -n 40 "$log"
  echo "FAIL: $what"
  return 1
}

time_limit() {
  local seconds=$1 what=$2 status=0
  shift 2
  timeout -s KILL "$seconds" "$@" || status=$?
  [ "$status" != 137 ] || echo "FAIL: $what still ran after $seconds s" >&2
  return "$status"
}

retry() {
  local tries=$1 seconds=$2 try status
  shift 2
  for ((try = 1; ; try++)); do
    status=0
    "$@" || status=$?
    [ "$status" = 75 ] && [ "$try" -lt "$tries" ] || return "$status"
    sleep "$seconds"
  done
}

head_tar() {
  local file=$1 prefix=$2
  shift 2
  git archive -o "$file" --prefix="$prefix" HEAD -- "${@:-.}"
}

head_clone() {
  git clone -q "$(git rev-parse --show-toplevel)" "$1"
}
