#pragma once
// The ten maps of the city weather window: the map of Japan (item 0) and the nine regional
// maps, each a longitude and latitude box drawn over a picture of one size. The picture
// generator and the window both place things through this, so a city label sits where its
// map shows the city.

#include <QPointF>

#include <array>

namespace Ombrix::city_maps {

constexpr int kMapWidth = 360; // pixels of every map picture
constexpr int kMapHeight = 300;

struct Box {
    double west, east, south, north;
};

// By Frame1 index: 0 Japan, 1 九州, 2 四国, 3 中国, 4 近畿, 5 中部, 6 北陸, 7 関東, 8 東北, 9 北海道.
constexpr std::array<Box, 10> kBoxes{{
    {122.0, 148.0, 24.0, 46.0},
    {123.0, 133.5, 24.5, 34.5},
    {131.5, 135.5, 32.2, 35.5},
    {130.5, 135.0, 33.3, 37.0},
    {134.0, 137.0, 33.4, 36.0},
    {136.0, 140.0, 34.3, 37.6},
    {135.5, 139.8, 35.3, 38.9},
    {138.3, 141.2, 34.6, 37.1},
    {138.5, 143.0, 36.8, 41.6},
    {139.0, 146.5, 41.2, 46.5},
}};

// The pixel of a place on map `item`.
inline QPointF toPixel(int item, double longitude, double latitude) {
    const Box& b = kBoxes[static_cast<size_t>(item)];
    return {(longitude - b.west) / (b.east - b.west) * kMapWidth,
            (b.north - latitude) / (b.north - b.south) * kMapHeight};
}

} // namespace Ombrix::city_maps
