#!/usr/bin/env bash
# Installs, builds, stages a program folder under build/ and starts Ombrix in it against the
# bundled sample sites on loopback (HTTP and FTP). The sites stop when Ombrix ends, or, when
# Ombrix handed over to the updater, once the updater has ended too.
#
# The staged folder is build/program-folder, installed there by Setup's own install sequence
# (ombrix-stage-install: the copy table, the plug-in registration, the records, no pauses) from
# the installer folder the build lays out (build/installer). Every root of the install lives
# under build/stage: "C:\" (drive_c), the registry store, the Programs and StartUp folders.
# Nothing touches the user's own configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh staged-run

folder="$PWD/build/program-folder"
stage="$PWD/build/stage"
unset OMBRIX_PROGRAM_FOLDER OMBRIX_PACING OMBRIX_CLOCK OMBRIX_MESSAGE_LOG OMBRIX_SYSTEM_FOLDER
export OMBRIX_REGISTRY="$stage/registry.json"
export OMBRIX_DRIVE_C="$stage/drive_c"
export OMBRIX_PROGRAM_FILES="$stage/programfiles"
export OMBRIX_PROGRAMS_MENU="$stage/applications"
export OMBRIX_STARTUP="$stage/autostart"

# The install keeps a settings file that is there; the staged folder starts with the typhoon
# number of one of the sample sites' typhoons so the typhoon pages have something to show, in
# the file the install names "typhoon.ini".
# (Globs and builtins rather than small programs here: on a busy machine each start of one
# costs tens of milliseconds, and this runs at every start.)
shopt -s nocaseglob nullglob
settings=("$folder"/[t]yphoon.ini)
shopt -u nocaseglob nullglob
if ((${#settings[@]} == 0)); then
  mkdir -p "$folder"
  printf '[Typhoon]\r\nNumber=12\r\n' > "$folder/typhoon.ini"
fi

# The updater's signed sample package, served beside the sample maker's own files on a port
# of its own, with the key that verifies it.
update_www="$PWD/build/tests/Update/www"
if [ -f "$update_www/PublicKey.txt" ] && [ -f "$update_www/maker/Up/Ombrixup.exe" ]; then
  rm -rf "$stage/www"
  mkdir -p "$stage/www/maker" "$stage/www-state"
  cp -r tests/sites/www/maker/. "$update_www/maker/." "$stage/www/maker/"
  read -r key < "$update_www/PublicKey.txt" || true # the file may end without a line end
  printf '[Sites]\r\nmaker=http://127.0.0.1:18932/maker/\r\n[Update]\r\nPublicKey=%s\r\n' "${key%$'\r'}" \
    > "$folder/Sites.ini"
fi

servers=""
stop_servers() {
  if [ -n "$servers" ]; then
    bash scripts/wait_for_updater.sh "$folder" || true
    kill $servers 2>/dev/null || true
    wait $servers 2>/dev/null || true
  fi
}
trap stop_servers EXIT
# One FTP home, made afresh at each start, for the FTP host and both makers: a bug report
# uploaded there is one the maker's bug list shows.
ftp_home="$stage/ftp"
rm -rf "$ftp_home"
if [ -f tests/sites/serve_all.py ]; then
  /usr/bin/python3 tests/sites/serve_all.py --ftp-home "$ftp_home" &
  servers=$!
fi
if [ -d "$stage/www/maker" ]; then
  /usr/bin/python3 tests/sites/server.py --root "$stage/www" --port 18932 --log "$stage/www-state/http.log" \
    --ftp-home "$ftp_home" --state "$stage/www-state/state" &
  servers="$servers $!"
fi

# Setup's install sequence lays the program folder out and registers the plug-ins.
OMBRIX_PROGRAM_FOLDER="$folder" build/bin/ombrix-stage-install build/installer "$folder" 1 \
  || echo "run.sh: the staged install reported a problem (see above)" >&2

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
