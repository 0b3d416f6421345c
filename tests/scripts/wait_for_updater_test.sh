#!/usr/bin/env bash
# The run keeps its sample sites up while the updater it started is alive: the wait returns
# only once that folder's update.exe has ended, and at once when none runs.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
updater=""
trap 'exec 3>&-; if [ -n "$updater" ]; then kill "$updater" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
mkdir -p "$work/folder" "$work/other"

# No updater: nothing to wait for.
timeout 20 bash "$script" "$work/folder"

# An updater of another folder does not count; this folder's one does, until it ends.
cp "$(command -v cat)" "$work/folder/update.exe"
mkfifo "$work/pipe"
"$work/folder/update.exe" < "$work/pipe" > /dev/null &
updater=$!
exec 3> "$work/pipe"
for _ in $(seq 300); do
  [ "$(readlink "/proc/$updater/exe" 2>/dev/null)" = "$(realpath "$work/folder/update.exe")" ] && break
  sleep 0.1
done
timeout 20 bash "$script" "$work/other"
bash "$script" "$work/folder" 2>/dev/null 3>&- &
waiter=$!
sleep 0.5
if ! kill -0 "$waiter" 2>/dev/null; then
  echo "the wait ended while update.exe still ran" >&2
  exit 1
fi
exec 3>&-
wait "$updater"
for _ in $(seq 300); do
  kill -0 "$waiter" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$waiter" 2>/dev/null; then
  kill "$waiter"
  echo "the wait went on after update.exe ended" >&2
  exit 1
fi
wait "$waiter"
echo ok
