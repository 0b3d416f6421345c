#!/bin/sh
# Draws the East Asia map that Previnta and Modrake carry (assets/pictures/eastasia/EastAsia.jpg,
# or the file given) from the GSHHG coastlines as Debian packages them. Needs gmt and
# gmt-gshhg-low, a C++ compiler and Qt 6 Gui; runs headless. The picture is committed, so the
# build needs none of these.
#
# GSHHG (Global Self-consistent Hierarchical High-resolution Geography, by P. Wessel and
# W. H. F. Smith) is distributed under the GNU Lesser General Public License; the picture
# is drawn from its low-resolution shorelines.
#
# The map is linear in both axes: 86 twips a degree of longitude from 100° E, 100 twips a degree
# of latitude from 60° N, 15 twips a pixel, 461 x 403 pixels. Pixel j covers the twips that
# round to it (15 j - 7.5 up to 15 j + 7.5), so the land mask starts half a pixel before 100° E
# and after 60° N; the mask is sampled four times finer in each direction than the picture.
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "${1:-$here/../pictures/eastasia/EastAsia.jpg}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scale=4
west=$(echo "scale=12; 100 - 7.5 / 86" | bc)
east=$(echo "scale=12; $west + 461 * 15 / 86" | bc)
north=$(echo "scale=12; 60 + 7.5 / 100" | bc)
south=$(echo "scale=12; $north - 403 * 15 / 100" | bc)

# gmt leaves its history in the current folder: keep it in the scratch one.
cd "$work"
# Sea 0, land 1; lakes count as land, islands in lakes too, so only the sea is blue.
gmt grdlandmask --DIR_GSHHG=/usr/share/gmt-gshhg -R$west/$east/$south/$north \
    -I$((461 * scale))+n/$((403 * scale))+n -r -Dl -N0/1/1/1/1 -G"$work/mask.nc"
# One signed byte a cell, rows from the north, columns from the west.
gmt grd2xyz "$work/mask.nc" -ZTLc > "$work/mask.bin"

c++ -std=c++20 -fPIC -O1 -o "$work/make_eastasia_map" "$here/make_eastasia_map.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make_eastasia_map" "$work/mask.bin" $scale "$out"
