// Paints the East Asia map from a land mask. Run through make_eastasia_map.sh.
//
//   make_eastasia_map <mask> <scale> <picture.jpg>
//
// The mask holds one byte a cell (0 sea, 1 land), (461 x scale) cells a row, (403 x scale) rows
// from the north. A picture pixel whose cells are all sea is blue, all land green, and a mixed
// one is coast, black. The 10-degree grid is drawn in black on the pixels the plug-ins' own
// drawing rounds the same degrees to, so a mark at 130° E 20° N sits on the crossing.

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

constexpr int kWidth = 461, kHeight = 403;

// Twips to pixels as the plug-ins round them.
int toPixel(int twips) {
    return (twips + 7) / 15;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_eastasia_map <mask> <scale> <picture.jpg>\n");
        return 2;
    }
    const int scale = QString::fromLocal8Bit(argv[2]).toInt();
    QFile maskFile(QString::fromLocal8Bit(argv[1]));
    if (scale < 1 || !maskFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the mask\n");
        return 1;
    }
    const QByteArray mask = maskFile.readAll();
    const int columns = kWidth * scale;
    if (mask.size() != qsizetype(columns) * kHeight * scale) {
        std::fprintf(stderr, "the mask has %lld cells, not %d x %d\n", qlonglong(mask.size()), columns,
                     kHeight * scale);
        return 1;
    }

    const QColor sea(40, 90, 200), land(60, 150, 60), ink(Qt::black);
    QImage map(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int landCells = 0;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    landCells += mask.at(qsizetype(y * scale + dy) * columns + x * scale + dx) != 0;
            const QColor colour = landCells == 0 ? sea : landCells == scale * scale ? land : ink;
            map.setPixelColor(x, y, colour);
        }
    }
    for (int lon = 100; lon <= 180; lon += 10) {
        const int x = toPixel(86 * (lon - 100));
        for (int y = 0; y < kHeight && x < kWidth; ++y)
            map.setPixelColor(x, y, ink);
    }
    for (int lat = 0; lat <= 60; lat += 10) {
        const int y = toPixel(6000 - 100 * lat);
        for (int x = 0; x < kWidth; ++x)
            map.setPixelColor(x, y, ink);
    }
    if (!map.save(QString::fromLocal8Bit(argv[3]), "JPG", 95)) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
