#!/usr/bin/env bash
# Installs, builds, stages a program folder under build/ and starts Ombrix in it against the
# bundled sample sites on loopback (HTTP and FTP). The sites stop when Ombrix ends.
#
# The staged folder is build/program-folder (the build copies every deliverable and the
# sounds there). Its plug-ins are registered, as Setup would, into a registry store of the
# staged run's own (build/stage/registry.json); "C:\" maps to build/stage/drive_c. Nothing
# touches the user's own configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh

folder="$PWD/build/program-folder"
stage="$PWD/build/stage"
mkdir -p "$stage/drive_c"
unset OMBRIX_PROGRAM_FOLDER OMBRIX_PACING OMBRIX_CLOCK OMBRIX_MESSAGE_LOG
export OMBRIX_REGISTRY="$stage/registry.json"
export OMBRIX_DRIVE_C="$stage/drive_c"

# Setup writes the first settings on an installed system; the staged folder gets the typhoon
# number of one of the sample sites' typhoons so the typhoon pages have something to show.
if [ ! -e "$folder/Typhoon.ini" ]; then
  printf '[Typhoon]\r\nNumber=12\r\n' > "$folder/Typhoon.ini"
fi

# The plug-ins are the .dll files of the build's program-folder list ("source → name" a line).
while IFS= read -r entry; do
  name="${entry##* → }"
  case "$name" in
    *.dll) build/bin/ombrix-register "$folder/$name" || echo "run.sh: not registered: $name" >&2 ;;
  esac
done < build/program-folder-files.txt

servers=""
stop_servers() {
  if [ -n "$servers" ]; then
    kill "$servers" 2>/dev/null || true
    wait "$servers" 2>/dev/null || true
  fi
}
trap stop_servers EXIT
if [ -f tests/sites/serve_all.py ]; then
  /usr/bin/python3 tests/sites/serve_all.py &
  servers=$!
fi

# An install detects the current typhoons and leaves their list beside the program; the staged
# folder gets its list the same way, from the sample sites, once they answer.
if [ ! -e "$folder/Ombrixlist.lst" ]; then
  for _ in $(seq 50); do
    /usr/bin/python3 -c 'import socket; socket.create_connection(("127.0.0.1", 18931), 0.2).close()' \
      2>/dev/null && break
    sleep 0.1
  done
  build/bin/ombrix-stage-typhoons "$folder" || echo "run.sh: no typhoon list staged" >&2
fi

"$folder/Ombrix.exe"
