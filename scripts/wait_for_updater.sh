#!/usr/bin/env bash
# wait_for_updater.sh PROGRAM_FOLDER: returns once no process runs that folder's update.exe.
# Ombrix starts the updater and ends at once; the updater still needs the sample sites.
set -u
program="$(realpath -m "$1/update.exe")"
announced=""
while :; do
  find /proc -mindepth 2 -maxdepth 2 -name exe -printf '%l\n' 2>/dev/null | grep -Fxq -- "$program" || exit 0
  if [ -z "$announced" ]; then
    echo "wait_for_updater: the sample sites stay up while update.exe runs" >&2
    announced=1
  fi
  sleep 1
done
