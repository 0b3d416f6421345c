#!/bin/sh
# Draws the installed themes, their theme files and the sample theme script into assets/
# (or the folder given). Needs a C++ compiler and Qt 6 Gui; runs headless.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/..}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -fPIC -O1 -I"$here/../.." -o "$work/make_theme_pictures" "$here/make_theme_pictures.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_theme_pictures" "$out"
