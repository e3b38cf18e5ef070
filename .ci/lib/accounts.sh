# shellcheck shell=bash
# Accounts for the ordinary users that CI's steps make, for the scripts that source this
# file.

# unused_id: the first id from 2000 up that neither a user nor a group has.
unused_id() {
  local id=2000
  while getent passwd "$id" >/dev/null || getent group "$id" >/dev/null; do
    id=$((id + 1))
  done
  echo "$id"
}
