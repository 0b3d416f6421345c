#!/bin/sh
# Draws the radar and camera pictures of the sample sites into tests/sites/www (or the folder
# given). Needs a C++ compiler and Qt 6 Gui; runs headless.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/sites/www}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -fPIC -O1 -o "$work/make_live_samples" "$here/make_live_samples.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_live_samples" "$out"
