#!/usr/bin/env bash
# Installs, builds and starts the bundled sample sites on loopback (HTTP and FTP).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec /usr/bin/python3 tests/sites/serve_all.py
