#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
# The users' locale (scripts/install-deps.sh makes it); the test programs take it in any case.
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
