#!/bin/sh
# Draws the filler's two sample AMeDAS maps into the weather-image sample site (or the folder
# given). Needs a C++ compiler and Qt 6 Gui; runs headless.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/sites/www/weatherimage/cww/image}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -fPIC -O1 -o "$work/make_filler_maps" "$here/make_filler_maps.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_filler_maps" "$out"
