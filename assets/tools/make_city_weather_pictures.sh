#!/bin/sh
# Draws the city weather window's pictures (pictograms, body picture, the map of Japan and the
# nine regional maps) into assets/pictures/cityweather (or the folder given). Needs a C++
# compiler and Qt 6 Gui; runs headless.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../pictures/cityweather}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -fPIC -O1 -I"$here/../.." -o "$work/make_city_weather_pictures" \
    "$here/make_city_weather_pictures.cpp" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_city_weather_pictures" "$out"
