// The East Asia map: its projection, the 16-bit conversion of typed fields, and the picture
// itself, whose coasts must lie where the projection puts real places.
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "common/windows.h"
#include "plugins/eastasia_map/eastasia_map.h"
#include "forecast.h"

using namespace Qt::StringLiterals;

namespace {

// x = 86 × (the longitude's remainder modulo 100). So 130 gives 86 × 30 = 2580, 95 gives 8170 and
// 199 gives 86 × 99 = 8514. 200 wraps to 0, and −5 keeps its sign as −430.
TEST(EastAsiaProjection, MapXCountsTheLastTwoDigitsOfTheLongitude) {
    const struct {
        qint16 lon;
        qint16 x;
    } cases[] = {{130, 2580}, {100, 0}, {180, 6880}, {95, 8170}, {200, 0}, {199, 8514}, {-5, -430}};
    for (const auto& c : cases)
        EXPECT_EQ(eastasia::MapX(c.lon), c.x) << c.lon;
}

// y = 6000 − 100 × latitude must fit in a qint16. So −267 gives 32700, while −268 (32800) and 400
// (−34000) overflow and give nothing.
TEST(EastAsiaProjection, MapYIsSixteenBitAndFailsOnOverflow) {
    const struct {
        qint16 lat;
        std::optional<qint16> y;
    } cases[] = {{20, 4000}, {60, 0}, {0, 6000}, {-267, 32700}, {400, std::nullopt}, {-268, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(eastasia::MapY(c.lat), c.y) << c.lat;
}

// Half values go to the even neighbour: 20.5 to 20, 21.5 to 22 and −0.5 to 0. Spaces around the
// number are allowed but a comma is not. Anything outside −32768..32767 after rounding fails.
TEST(ForecastFields, RoundHalvesToEvenWithinSixteenBits) {
    const struct {
        const char* text;
        std::optional<qint16> value;
    } cases[] = {{"20.5", 20},         {"21.5", 22},
                 {"-0.5", 0},          {" 130 ", 130},
                 {"32767", 32767},     {"32767.5", std::nullopt},
                 {"-32768", -32768},   {"40000", std::nullopt},
                 {"", std::nullopt},   {"abc", std::nullopt},
                 {"1,5", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(Previnta::toInt16(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The map pixel of a real place, through the same rounding the drawing uses.
QColor at(const QImage& map, double lon, double lat) {
    // Uses the full fractional degrees rather than the two-digit 16-bit projection, so real places
    // such as 26.2° N can be checked.
    const double x = 86 * (lon - 100), y = 6000 - 100 * lat;
    return map.pixelColor(common::twipsToPixels(float(x)), common::twipsToPixels(float(y)));
}

// These are rough colour classes for the map's sea, land and grid ink, and their ranges exclude
// one another.
bool isSea(const QColor& c) {
    return c.blue() > 150 && c.red() < 100 && c.green() < 140;
}
bool isLand(const QColor& c) {
    return c.green() > 110 && c.red() < 110 && c.blue() < 110;
}
bool isInk(const QColor& c) {
    return c.red() < 70 && c.green() < 70 && c.blue() < 70;
}

TEST(EastAsiaMap, PlacesRealCoastsWhereTheProjectionPutsThem) {
    const QImage map = eastasia::mapImage();
    // The size is pinned first, since every place below is looked up by pixel in this image.
    ASSERT_EQ(map.size(), QSize(461, 403));

    EXPECT_TRUE(isLand(at(map, 138.0, 36.0))) << "central Honshu";
    EXPECT_TRUE(isLand(at(map, 105.0, 45.0))) << "Mongolia";
    EXPECT_TRUE(isLand(at(map, 121.0, 23.7))) << "Taiwan";
    EXPECT_TRUE(isSea(at(map, 155.0, 35.0))) << "the open Pacific";
    EXPECT_TRUE(isSea(at(map, 131.0, 26.2))) << "east of Okinawa";
    EXPECT_TRUE(isSea(at(map, 135.0, 40.5))) << "Sea of Japan";
    EXPECT_TRUE(isInk(at(map, 130.0, 20.0))) << "grid crossing";
    EXPECT_TRUE(isInk(at(map, 160.0, 45.0))) << "meridian";

    // Okinawa is a few pixels of coast: a typhoon at Naha sits on one of them.
    const int nx = common::twipsToPixels(float(86 * 27.7)), ny = common::twipsToPixels(float(6000 - 100 * 26.2));
    // Naha, at 127.7° E and 26.2° N, lies at x = 86 × 27.7 ≈ 2382 and y = 6000 − 2620 = 3380
    // twips.
    bool coastNearNaha = false;
    // Any non-sea pixel within two pixels of Naha in each direction counts as coast.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            coastNearNaha = coastNearNaha || !isSea(map.pixelColor(nx + dx, ny + dy));
    EXPECT_TRUE(coastNearNaha);
}

} // namespace
