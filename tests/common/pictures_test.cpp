/*
 * Checks the common picture helpers against fixed expectations: the 1-based pixel grid in both
 * directions, alpha blending of two pictures into a third, the quicksort, name cutting, and
 * loading pictures from files and a local HTTP server. `noise` makes seeded random opaque
 * pictures, so every run sees the same pixels. `referenceBlend` restates the blend one pixel at a
 * time, and AlphaBlendPictures must match it byte for byte. The loading tests write their inputs
 * into a temporary program folder; the web test serves that same folder through the sample sites
 * server.
 */
#include "common/pictures.h"

#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QBuffer>
#include <QDir>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using common::PixelGrid;

namespace {

// A one-colour picture, RGB32 unless a test needs an alpha channel and passes ARGB32.
QImage filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, format);
    image.fill(colour);
    return image;
}

// The same seed gives the same picture on every run; alpha is forced to 0xFF, so pixels compare
// equal after any conversion to RGB32.
QImage noise(int w, int h, unsigned seed) {
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    return image;
}

// ---- pixel grid ------------------------------------------------------------------------------

TEST(PixelGrid, ElementsFollowTheBottomUpRightToLeftLayout) {
    // 3 x 2, every pixel its own colour.
    const QRgb colours[2][3] = {{qRgb(0x11, 0x22, 0x33), qRgb(0x44, 0x55, 0x66), qRgb(0x77, 0x88, 0x99)},
                                {qRgb(0xAA, 0xBB, 0xCC), qRgb(0xDD, 0xEE, 0xFF), qRgb(0x01, 0x02, 0x03)}};
    QImage picture(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, colours[y][x]);

    // Height comes before width here. Indexes start at 1, so row 0 and column 0 exist but are
    // never written (checked at the end).
    PixelGrid grid(2, 3);
    ASSERT_EQ(common::GetPixels2D(picture, grid), 0);

    // QImage (0, 0), the top-left pixel, lands in row 1, column 3, because columns count from the
    // right and the picture is 3 wide.
    EXPECT_EQ(grid.at(1, 3), 0x00112233u) << "row 1 is the top line, column w the leftmost pixel";
    EXPECT_EQ(grid.at(1, 1), 0x00778899u) << "column 1 is the rightmost pixel";
    EXPECT_EQ(grid.at(2, 3), 0x00AABBCCu) << "row h is the bottom line";
    // The general mapping is QImage (x, y) to grid (y + 1, width - x); for example, x = 2, y = 1
    // gives grid (2, 1), which holds 0x010203.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(grid.at(y + 1, 3 - x), colours[y][x] & 0xFFFFFFu) << x << "," << y;
    EXPECT_EQ(grid.at(0, 0), 0u) << "row 0 and column 0 stay unused";
}

TEST(PixelGrid, ReservedByteIsZeroEvenForTranslucentPictures) {
    // Alpha 0x80 in the source must not appear in the grid's top byte.
    const QImage picture = filled(2, 2, qRgba(0x10, 0x20, 0x30, 0x80), QImage::Format_ARGB32);
    PixelGrid grid(2, 2);
    ASSERT_EQ(common::GetPixels2D(picture, grid), 0);
    EXPECT_EQ(grid.at(1, 1) >> 24, 0u);
}

TEST(PixelGrid, SetWritesAnOpaquePictureInTheSameLayout) {
    // The picture starts fully transparent, so alpha 255 afterwards shows that SetPixels2D writes
    // opaque pixels.
    QImage picture = filled(3, 2, qRgba(0, 0, 0, 0), QImage::Format_ARGB32);
    PixelGrid grid(2, 3);
    grid.at(1, 3) = 0xAB112233u; // a stray reserved byte must not become alpha
    grid.at(2, 1) = 0x00FF0000u;
    ASSERT_EQ(common::SetPixels2D(picture, grid), 0);
    EXPECT_EQ(picture.size(), QSize(3, 2));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0x11, 0x22, 0x33)) << "grid(1, w) is the top-left pixel";
    EXPECT_EQ(picture.pixel(2, 1), qRgb(0xFF, 0, 0)) << "grid(h, 1) is the bottom-right pixel";
    // Pixel (1, 0) comes from grid (1, 2), which this test never sets, yet it still comes out
    // opaque.
    EXPECT_EQ(qAlpha(picture.pixel(1, 0)), 255);
}

TEST(PixelGrid, RoundTripLeavesThePictureUnchanged) {
    struct Case {
        const char* name;
        QImage picture;
        int gridHeight, gridWidth;
    };
    // This case compares against the indexed picture itself, so the round trip must give back the
    // colours of its palette.
    QImage indexed = noise(13, 7, 5).convertToFormat(QImage::Format_Indexed8);
    const Case cases[] = {
        {"rgb32 grid of the picture's size", noise(17, 9, 1), 9, 17},
        {"grid larger than the picture", noise(5, 4, 2), 20, 30},
        {"opaque argb32", noise(8, 8, 3).convertToFormat(QImage::Format_ARGB32), 8, 8},
        {"indexed (a gif)", indexed, 7, 13},
    };
    for (const Case& c : cases) {
        QImage picture = c.picture;
        // The 20 x 30 grid is larger than the 5 x 4 picture and is accepted; only a grid that is
        // too small is refused (see the next test).
        PixelGrid grid(c.gridHeight, c.gridWidth);
        ASSERT_EQ(common::GetPixels2D(picture, grid), 0) << c.name;
        ASSERT_EQ(common::SetPixels2D(picture, grid), 0) << c.name;
        ASSERT_EQ(picture.size(), c.picture.size()) << c.name;
        // Comparing in RGB32 ignores any change of format that SetPixels2D makes.
        EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), c.picture.convertToFormat(QImage::Format_RGB32))
            << c.name;
    }
}

TEST(PixelGrid, RefusesAGridTooSmallOrANullPictureAndChangesNothing) {
    const QImage original = noise(4, 3, 7);
    // Against a 4 x 3 picture, (3, 3) is one column short, (4, 2) is one row short, and (0, 0) is
    // empty.
    for (const QSize gridSize : {QSize(3, 3), QSize(4, 2), QSize(0, 0)}) {
        PixelGrid grid(gridSize.height(), gridSize.width());
        // The loops run to `<=`, so row 0 and column 0 are filled as well, and a stray write
        // anywhere in the grid would show.
        for (int r = 0; r <= grid.height(); ++r)
            for (int c = 0; c <= grid.width(); ++c)
                grid.at(r, c) = 0x123456u;
        const PixelGrid before = grid;

        EXPECT_EQ(common::GetPixels2D(original, grid), -1) << gridSize.width() << "x" << gridSize.height();
        for (int r = 0; r <= grid.height(); ++r)
            for (int c = 0; c <= grid.width(); ++c)
                ASSERT_EQ(grid.at(r, c), before.at(r, c));

        QImage picture = original;
        EXPECT_EQ(common::SetPixels2D(picture, grid), -1);
        // A refused set must leave the picture equal to the original.
        EXPECT_EQ(picture, original);
    }
    // A null picture is refused in both directions, even with a grid large enough for anything,
    // and stays null.
    PixelGrid grid(4, 4);
    QImage none;
    EXPECT_EQ(common::GetPixels2D(none, grid), -1);
    EXPECT_EQ(common::SetPixels2D(none, grid), -1);
    EXPECT_TRUE(none.isNull());
}

// ---- blend -----------------------------------------------------------------------------------

TEST(AlphaBlendPictures, WeighsEachChannelAndDropsTheRemainder) {
    struct Case {
        const char* name;
        QRgb a, b;
        int alpha;
        QRgb expected;
    };
    // Each channel is (alpha * A + (255 - alpha) * B) / 255 with integer division. For example,
    // 128 of white over black gives 128 * 255 / 255 = 128. Alpha outside 0..255 acts as its
    // nearest end.
    const Case cases[] = {
        {"128 of white over black", qRgb(255, 255, 255), qRgb(0, 0, 0), 128, qRgb(128, 128, 128)},
        {"255 shows A", qRgb(200, 100, 50), qRgb(10, 20, 30), 255, qRgb(200, 100, 50)},
        {"0 shows B", qRgb(200, 100, 50), qRgb(10, 20, 30), 0, qRgb(10, 20, 30)},
        // (100*200 + 155*10) / 255 = 84.5..., (100*100 + 155*20) / 255 = 51.3..., (100*50 + 155*30) / 255 = 37.8...
        {"remainder dropped", qRgb(200, 100, 50), qRgb(10, 20, 30), 100, qRgb(84, 51, 37)},
        {"alpha above 255 is A", qRgb(1, 2, 3), qRgb(9, 9, 9), 300, qRgb(1, 2, 3)},
        {"alpha below 0 is B", qRgb(1, 2, 3), qRgb(9, 9, 9), -5, qRgb(9, 9, 9)},
    };
    for (const Case& c : cases) {
        QImage destination = filled(4, 3, qRgb(7, 7, 7));
        // The region covers the whole 4 x 3 picture at offset 0 in every picture. The destination
        // is prefilled with 7, so any pixel that is missed shows.
        common::AlphaBlendPictures(destination, filled(4, 3, c.a), 0, 0, 4, 3, filled(4, 3, c.b), 0, 0, c.alpha);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(destination.pixel(x, y), c.expected) << c.name << " at " << x << "," << y;
    }
}

TEST(AlphaBlendPictures, ReadsAtBothOffsetsAndDrawsAtTheSecond) {
    const QImage a = noise(6, 6, 11);
    const QImage b = noise(8, 8, 12);
    const QRgb untouched = qRgb(1, 2, 3);
    QImage destination = filled(10, 10, untouched);

    // A 3 x 2 region is read from A at (2, 1) and drawn into the destination at (3, 4), where B is
    // also read.
    const int xA = 2, yA = 1, xB = 3, yB = 4, width = 3, height = 2;
    common::AlphaBlendPictures(destination, a, xA, yA, width, height, b, xB, yB, 255);

    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= xB && x < xB + width && y >= yB && y < yB + height;
            // For example, destination (4, 5) must hold A (2 + 4 - 3, 1 + 5 - 4) = A (3, 2).
            const QRgb expected = inside ? a.pixel(xA + x - xB, yA + y - yB) : untouched;
            ASSERT_EQ(destination.pixel(x, y), expected) << x << "," << y;
        }
    }

    // With alpha 0 only B shows, so the destination pixel equals B at those same coordinates.
    common::AlphaBlendPictures(destination, a, xA, yA, width, height, b, xB, yB, 0);
    EXPECT_EQ(destination.pixel(xB, yB), b.pixel(xB, yB)) << "B is read at the same place it is drawn";
}

TEST(AlphaBlendPictures, ClipsToTheDestinationAndReadsBlackOutsideASource) {
    const QImage white = filled(4, 4, qRgb(255, 255, 255));
    QImage destination = filled(3, 3, qRgb(9, 9, 9));
    // A region that runs past the destination's edge and past both sources' edges.
    common::AlphaBlendPictures(destination, white, 2, 2, 5, 5, white, 1, 1, 255);
    // The destination is 3 x 3 and the region starts at (1, 1), so only (1, 1) to (2, 2) are drawn
    // and (0, 0) keeps its 9s. Destination (1, 1) is the region's origin, which reads A (2, 2).
    EXPECT_EQ(destination.pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(destination.pixel(1, 1), qRgb(255, 255, 255)) << "A(2, 2)";
    EXPECT_EQ(destination.pixel(2, 2), qRgb(255, 255, 255)) << "A(3, 3)";

    // In an 8 x 8 destination, the region covers (1, 1) to (5, 5). Destination (3, 3) reads A (4,
    // 4), which lies outside the 4 x 4 A and so counts as black; with alpha 255, B has no weight.
    destination = filled(8, 8, qRgb(9, 9, 9));
    common::AlphaBlendPictures(destination, white, 2, 2, 5, 5, white, 1, 1, 255);
    EXPECT_EQ(destination.pixel(2, 2), qRgb(255, 255, 255)) << "A(3, 3)";
    EXPECT_EQ(destination.pixel(3, 3), qRgb(0, 0, 0)) << "A(4, 4) lies outside A: black";
    EXPECT_EQ(destination.pixel(6, 6), qRgb(9, 9, 9)) << "beyond the region";
}

// Each channel as documented, pixel by pixel, with every read checked.
QImage referenceBlend(QImage destination, const QImage& a, int xA, int yA, int width, int height, const QImage& b,
                      int xB, int yB, int alpha) {
    // Clamping is what makes alpha 300 act as 255 and alpha -5 act as 0, as in the cases above.
    alpha = std::clamp(alpha, 0, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Destination pixels outside the picture are skipped, which is the clipping. Testing
            // with valid() first lets negative offsets through without reading outside any
            // picture.
            if (!destination.valid(xB + x, yB + y))
                continue;
            // A pixel outside a source reads as 0, which is black.
            const QRgb pa = a.valid(xA + x, yA + y) ? a.pixel(xA + x, yA + y) : 0;
            const QRgb pb = b.valid(xB + x, yB + y) ? b.pixel(xB + x, yB + y) : 0;
            // Integer division drops the remainder: with alpha 100, channel values 200 and 10 give
            // (20000 + 1550) / 255 = 84.
            auto mix = [alpha](int ca, int cb) { return (alpha * ca + (255 - alpha) * cb) / 255; };
            // qRgb makes the result opaque, whatever alpha A's pixel had.
            destination.setPixel(xB + x, yB + y,
                                 qRgb(mix(qRed(pa), qRed(pb)), mix(qGreen(pa), qGreen(pb)), mix(qBlue(pa), qBlue(pb))));
        }
    }
    return destination;
}

TEST(AlphaBlendPictures, GivesExactlyTheBytesOfThePixelByPixelArithmetic) {
    struct Case {
        const char* name;
        QSize a, b, destination;
        int xA, yA, width, height, xB, yB;
    };
    // As the case names say, the widths 1, 7 and 45 and the differing picture sizes vary how each
    // row splits and where the region is clipped; the last case is clipped on every side.
    const Case cases[] = {
        {"1x1", {1, 1}, {1, 1}, {1, 1}, 0, 0, 1, 1, 0, 0},
        {"odd width, no whole block", {7, 3}, {7, 3}, {7, 3}, 0, 0, 7, 3, 0, 0},
        {"odd width, blocks and a tail", {45, 5}, {45, 5}, {45, 5}, 0, 0, 45, 5, 0, 0},
        {"A smaller than B, inside it", {9, 4}, {41, 11}, {41, 11}, 0, 0, 41, 11, 0, 0},
        {"A smaller, offset into B", {17, 6}, {50, 12}, {60, 20}, 2, 1, 40, 10, 5, 3},
        {"B smaller than A", {50, 12}, {13, 5}, {60, 20}, 3, 2, 30, 9, 1, 1},
        {"negative offsets, clipped at every edge", {33, 9}, {29, 7}, {25, 6}, -3, -2, 40, 12, -4, -1},
    };
    for (const Case& c : cases) {
        QImage a = noise(c.a.width(), c.a.height(), 21);
        // A translucent source: its fourth byte is not read, the result is opaque.
        a = a.convertToFormat(QImage::Format_ARGB32);
        // One translucent pixel in A: the expected colour ignores its alpha of 7, and the result
        // must still be opaque.
        a.setPixel(0, 0, qRgba(200, 100, 50, 7));
        const QImage b = noise(c.b.width(), c.b.height(), 22);
        const QImage before = noise(c.destination.width(), c.destination.height(), 23);
        // 1 and 254 sit next to the ends 0 and 255, so an off-by-one in either weight changes a
        // byte.
        for (int alpha : {0, 1, 128, 254, 255}) {
            QImage destination = before;
            common::AlphaBlendPictures(destination, a, c.xA, c.yA, c.width, c.height, b, c.xB, c.yB, alpha);
            const QImage expected = referenceBlend(before, a, c.xA, c.yA, c.width, c.height, b, c.xB, c.yB, alpha);
            // The whole destination is compared, so pixels outside the region must also stay as
            // they were.
            for (int y = 0; y < expected.height(); ++y)
                for (int x = 0; x < expected.width(); ++x)
                    ASSERT_EQ(destination.pixel(x, y), expected.pixel(x, y))
                        << c.name << ", alpha " << alpha << " at " << x << "," << y;
        }
    }
}

// ---- sorting and names -----------------------------------------------------------------------

TEST(QuickSortLongs, SortsTheGivenRangeAscending) {
    // lo and hi are inclusive indexes; 0..3 covers all four values.
    std::vector<int32_t> values{10, 2, 33, 1};
    common::QuickSortLongs(values, 0, 3);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 10, 33}));

    std::vector<int32_t> part{9, 8, 7, 6, 5, 4};
    // Indexes 1..4 sort only 8, 7, 6 and 5; the 9 and the 4 keep their places.
    common::QuickSortLongs(part, 1, 4);
    EXPECT_EQ(part, (std::vector<int32_t>{9, 5, 6, 7, 8, 4})) << "elements outside lo..hi stay";
}

TEST(QuickSortLongs, LeavesTheArrayAloneWhenLoIsNotBelowHi) {
    const std::vector<int32_t> original{3, 1, 2};
    // (1, 1) is a single element; (2, 0) and (0, -1) are reversed ranges.
    for (const auto& [lo, hi] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{0, -1}}) {
        std::vector<int32_t> values = original;
        common::QuickSortLongs(values, lo, hi);
        EXPECT_EQ(values, original) << lo << ".." << hi;
    }
    std::vector<int32_t> empty;
    common::QuickSortLongs(empty, 0, -1);
    EXPECT_TRUE(empty.empty());
}

TEST(QuickSortLongs, AgreesWithTheStandardSortOnHardInputs) {
    std::mt19937 random(42);
    std::vector<std::vector<int32_t>> inputs;
    // Already sorted, reversed, heavy duplicates (values 0 to 2 only) and full-range random
    // values; the fixed seed keeps them the same on every run.
    std::vector<int32_t> sorted(5000), reversed(5000), duplicates(5000), randomValues(5000);
    for (int i = 0; i < 5000; ++i) {
        sorted[i] = i;
        reversed[i] = 5000 - i;
        duplicates[i] = static_cast<int32_t>(random() % 3);
        randomValues[i] = static_cast<int32_t>(random());
    }
    // Puts both int32 extremes into the random input.
    randomValues[17] = INT32_MIN;
    randomValues[18] = INT32_MAX;
    // `values` is taken by value, so each input is sorted as a copy.
    for (auto values : {sorted, reversed, duplicates, randomValues}) {
        auto expected = values;
        std::sort(expected.begin(), expected.end());
        common::QuickSortLongs(values, 0, static_cast<int>(values.size()) - 1);
        EXPECT_EQ(values, expected);
    }
}

// -4..10 reaches past both ends of a 3-element array; the fully sorted result shows the range was
// narrowed to 0..2.
TEST(QuickSortLongs, NarrowsIndexesBeyondTheArray) {
    std::vector<int32_t> values{3, 1, 2};
    common::QuickSortLongs(values, -4, 10);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3}));
}

TEST(StripExtension, CutsTheLastExtensionOfTheLastPathPart) {
    // Only a dot after the last separator of either kind counts, and a trailing dot is removed.
    // The last case has length 15 to include the embedded NUL, and everything from the NUL on is
    // ignored.
    const std::pair<QString, QString> cases[] = {
        {"12.jpg", "12"},
        {"a.b.jpg", "a.b"},
        {"name", "name"},
        {"", ""},
        {"trailing.", "trailing"},
        {"dir.x\\name", "dir.x\\name"},
        {"dir.x/name", "dir.x/name"},
        {"dir.x\\name.gif", "dir.x\\name"},
        {QString::fromUtf8("台風\\表示.bmp"), QString::fromUtf8("台風\\表示")},
        {QString::fromUtf8("12.jpg\0junk.txt", 15), "12"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(common::StripExtension(name), expected) << name.toStdString();
}

// Only `.tme` at the very end is cut, in any case; `.tme` inside a folder name, or followed by
// `.bak`, stays.
TEST(ThemePictureFolder, CutsOnlyATrailingExtensionInAnyCase) {
    const struct {
        const char* themeFile;
        const char* folder;
    } cases[] = {
        {"/p/Skin/台風19号.tme", "/p/Skin/台風19号"},
        {"/p/Skin/X.TME", "/p/Skin/X"},
        {"/p/Skin/a.tme/x.tme", "/p/Skin/a.tme/x"},
        {"/p/old.tme.themes/Simple.Tme", "/p/old.tme.themes/Simple"},
        {"/p/Skin/notes.tme.bak", "/p/Skin/notes.tme.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::ThemePictureFolder(QString::fromUtf8(c.themeFile)), QString::fromUtf8(c.folder))
            << c.themeFile;
}

// ---- loading ---------------------------------------------------------------------------------

class LoadPictureUrl : public ::testing::Test {
protected:
    // Fails the test at once if the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString path(const QString& name) const { return folder_.file(name); }

    void writeBytes(const QString& name, const QByteArray& bytes) const {
        ASSERT_TRUE(testing_support::writeBytes(path(name), bytes)) << name.toStdString();
    }

    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    static QByteArray encoded(const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format));
        return bytes;
    }

    testing_support::TempProgramFolder folder_;
};

// One red pixel; Qt reads GIF but cannot write it.
const QByteArray kRedPixelGif =
    QByteArray::fromHex("474946383961010001008000 00ff0000000000 2c00000000010001000002024401003b");

// `png-named.jpg` and `no-extension` show that the format is taken from the bytes, not from the
// name.
TEST_F(LoadPictureUrl, DecodesEveryFormatByContentWhateverTheName) {
    const QImage red = filled(3, 2, qRgb(255, 0, 0));
    const std::tuple<const char*, QByteArray, QSize> cases[] = {
        {"a.bmp", encoded(red, "BMP"), QSize(3, 2)},         {"a.png", encoded(red, "PNG"), QSize(3, 2)},
        {"a.jpg", encoded(red, "JPG"), QSize(3, 2)},         {"a.gif", kRedPixelGif, QSize(1, 1)},
        {"png-named.jpg", encoded(red, "PNG"), QSize(3, 2)}, {"no-extension", encoded(red, "BMP"), QSize(3, 2)},
    };
    for (const auto& [name, bytes, size] : cases) {
        writeBytes(name, bytes);
        const QImage picture = common::LoadPictureUrl(path(name));
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_EQ(picture.size(), size) << name;
        const QRgb pixel = picture.pixel(0, 0);
        // Loose bounds, because JPG compression shifts the colour a little.
        EXPECT_GT(qRed(pixel), 240) << name;
        EXPECT_LT(qGreen(pixel) + qBlue(pixel), 30) << name;
    }
}

// OwnPngPicture gives a null picture for BMP bytes even under a .png name, and for a missing file.
TEST_F(LoadPictureUrl, OwnPicturesAreReadAsPngOnly) {
    const QImage red = filled(3, 2, qRgb(255, 0, 0));
    writeBytes("menu.png", encoded(red, "PNG"));
    writeBytes("menu-bmp.png", encoded(red, "BMP"));
    // Pixel (2, 1) is the bottom-right pixel of the 3 x 2 picture.
    EXPECT_EQ(common::OwnPngPicture(path("menu.png")).pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_TRUE(common::OwnPngPicture(path("menu-bmp.png")).isNull());
    EXPECT_TRUE(common::OwnPngPicture(path("missing.png")).isNull());
}

TEST_F(LoadPictureUrl, FindsAFileWhoseNameDiffersInCase) {
    ASSERT_TRUE(QDir(folder_.path()).mkdir("GMS"));
    writeBytes("GMS/Frame12.PNG", encoded(filled(5, 4, qRgb(0, 0, 255)), "PNG"));
    // The request names `gms/frame12.png`, while the disk holds `GMS/Frame12.PNG`.
    const QImage picture = common::LoadPictureUrl(path("gms/frame12.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(5, 4));
    EXPECT_EQ(picture.pixel(4, 3), qRgb(0, 0, 255));

    EXPECT_FALSE(common::LoadPictureUrl(QUrl::fromLocalFile(path("GMS/Frame12.PNG")).toString()).isNull())
        << "a file: URL is a file";
}

TEST_F(LoadPictureUrl, GivesNoPictureForAnythingThatIsNotOne) {
    // HTML text under a .jpg name, an empty file, a PNG cut to its first 40 bytes, a folder, an
    // empty string and an ftp address must each give a null picture.
    writeBytes("page.jpg", "<html>\r\n<body>404 Not Found</body>\r\n</html>\r\n");
    writeBytes("empty.jpg", "");
    writeBytes("cut.png", encoded(filled(64, 64, qRgb(1, 2, 3)), "PNG").left(40));
    ASSERT_TRUE(QDir(folder_.path()).mkdir("folder"));
    const QString cases[] = {
        path("missing.jpg"),
        path("page.jpg"),
        path("empty.jpg"),
        path("cut.png"),
        path("folder"),
        QString(),
        "ftp://127.0.0.1:1/picture.jpg",
    };
    for (const QString& source : cases)
        EXPECT_TRUE(common::LoadPictureUrl(source).isNull()) << source.toStdString();
}

TEST_F(LoadPictureUrl, LoadsFromAWebAddressAndGivesNoPictureForAnythingElseThere) {
    writeBytes("typh_a.jpg", encoded(filled(6, 5, qRgb(0, 255, 0)), "JPG"));
    writeBytes("page.jpg", "<html><body>\x91\xe4\x95\x97</body></html>\r\n");
    // The sample sites' server, serving the test's own folder.
    testing_support::SampleSitesOptions options;
    options.wwwFolder = folder_.path();
    // The server serves the test's own folder, so the files written above can be fetched by name.
    const testing_support::SampleSites server(folder_.path(), options);
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    const auto url = [&](const QString& name) { return server.httpAddress() + name; };

    // A JPG fetched over HTTP must decode with its size and, within JPG's loss, its colour.
    const QImage picture = common::LoadPictureUrl(url("typh_a.jpg"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(6, 5));
    EXPECT_GT(qGreen(picture.pixel(3, 2)), 240);

    EXPECT_TRUE(common::LoadPictureUrl(url("missing.jpg")).isNull()) << "the 404 page is no picture";
    EXPECT_TRUE(common::LoadPictureUrl(url("page.jpg")).isNull());
    // Port 1 on loopback: nothing listens there, so the connection is refused at once.
    EXPECT_TRUE(common::LoadPictureUrl("http://127.0.0.1:1/typh_a.jpg").isNull());
}

} // namespace
