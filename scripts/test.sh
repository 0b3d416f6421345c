#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# The users' locale (scripts/install-deps.sh makes it); the test programs take it in any case.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
cd build
mkdir -p Testing
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 | tee Testing/last-run.txt
# A test whose real part is missing fails rather than skips: a skip here is a fault.
if grep -E '\((Skipped|Not Run)\)' Testing/last-run.txt; then
  echo "tests were skipped: each test needs its real parts here" >&2
  exit 1
fi
