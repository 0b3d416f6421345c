// Draws the city weather window's pictures: the sun, cloud and rain pictograms, the body
// picture of the first design, and the ten maps (Japan and nine regions) through the window's
// own map boxes, so that its city labels fall on the places they name.
#include "program/typhoon/city_maps.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Outline = std::vector<QPointF>; // longitude, latitude

// Coarse coastlines of the main islands.
const std::vector<Outline> kIslands = {
    {{140.0, 41.4},
     {141.2, 41.8},
     {141.0, 42.3},
     {143.2, 41.9},
     {144.5, 42.9},
     {145.8, 43.3},
     {145.2, 44.0},
     {144.2, 44.1},
     {142.0, 45.5},
     {141.6, 45.3},
     {141.7, 44.3},
     {141.3, 43.3},
     {140.4, 43.3},
     {139.8, 42.6},
     {140.1, 42.2}},
    {{141.4, 41.4}, {141.5, 40.4}, {142.0, 39.6}, {141.6, 38.3}, {141.0, 38.1}, {140.9, 37.0}, {140.6, 36.2},
     {140.9, 35.7}, {140.0, 35.0}, {139.1, 35.2}, {138.8, 34.6}, {137.0, 34.6}, {136.8, 34.3}, {135.8, 33.5},
     {135.1, 33.9}, {135.3, 34.6}, {134.2, 34.7}, {133.0, 34.4}, {132.2, 33.9}, {130.9, 34.0}, {131.2, 34.4},
     {132.6, 35.4}, {134.0, 35.6}, {135.3, 35.6}, {136.0, 36.0}, {136.7, 37.3}, {137.3, 36.8}, {138.5, 37.4},
     {139.5, 38.3}, {140.0, 39.5}, {139.9, 40.6}, {140.3, 41.2}, {141.2, 41.2}},
    {{132.0, 33.3},
     {132.6, 32.8},
     {133.0, 33.1},
     {134.2, 33.3},
     {134.7, 33.8},
     {134.3, 34.3},
     {133.5, 34.4},
     {132.6, 34.0}},
    {{129.8, 33.5},
     {130.9, 33.9},
     {131.6, 33.3},
     {131.9, 32.6},
     {131.4, 31.4},
     {130.7, 31.0},
     {130.2, 31.3},
     {130.2, 32.0},
     {130.6, 32.7},
     {129.9, 32.7},
     {129.6, 33.2}},
    {{127.6, 26.1}, {127.9, 26.4}, {128.3, 26.8}, {127.9, 26.7}, {127.7, 26.4}},
};

// Writes `image` as PNG to folder/name and reports a failing path on stderr, so main can stop at
// the first failure.
bool save(const QImage& image, const QString& folder, const char* name) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Transparent ARGB, so the pictograms can lie on any background.
QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// (x, y) is the cloud's middle and `s` its size. Three overlapping ellipses and a rectangle for a
// flat foot are merged by simplified() into one outline, so the darker pen draws only its edge.
// The pen is 4% of `s`: 2.4 px for s 60.
void drawCloud(QPainter& p, double x, double y, double s, const QColor& colour) {
    p.setPen(QPen(colour.darker(130), s * 0.04));
    p.setBrush(colour);
    QPainterPath path;
    path.addEllipse(QPointF(x - s * 0.22, y + s * 0.05), s * 0.2, s * 0.16);
    path.addEllipse(QPointF(x + s * 0.02, y - s * 0.08), s * 0.25, s * 0.22);
    path.addEllipse(QPointF(x + s * 0.25, y + s * 0.06), s * 0.18, s * 0.15);
    path.addRect(QRectF(x - s * 0.22, y + s * 0.02, s * 0.47, s * 0.19));
    p.drawPath(path.simplified());
}

// Eight rays every 45 degrees from radius 20 to 29 around (32, 32); the first runs from (52, 32)
// to (61, 32). The gradient's centre sits up and left of the disc's, so the bright spot is
// off-centre.
QImage sun() {
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 150, 0), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(QPointF(32 + 20 * std::cos(a), 32 + 20 * std::sin(a)),
                   QPointF(32 + 29 * std::cos(a), 32 + 29 * std::sin(a)));
    }
    QRadialGradient glow(QPointF(28, 28), 18);
    glow.setColorAt(0, QColor(255, 240, 120));
    glow.setColorAt(1, QColor(255, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(32, 32), 15, 15);
    return image;
}

QImage cloud() {
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawCloud(p, 32, 32, 60, QColor(200, 205, 215));
    return image;
}

// The cloud sits higher, at y 24, leaving room for four drops that start at x 17, 27, 37 and 47 on
// y 42 and end 4 px further left on y 56.
QImage rain() {
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawCloud(p, 32, 24, 56, QColor(120, 130, 150));
    p.setPen(QPen(QColor(40, 110, 230), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(17 + i * 10, 42), QPointF(13 + i * 10, 56));
    return image;
}

// Opaque RGB32, fully covered by the sky gradient, so nothing is left unpainted.
QImage body() {
    QImage image(791, 551, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The design's pale texts stand all over it, down to the week's last rows at the foot: the
    // sky stays deep to the horizon.
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(18, 40, 96));
    sky.setColorAt(0.6, QColor(34, 80, 146));
    sky.setColorAt(1, QColor(44, 98, 164));
    p.fillRect(image.rect(), sky);
    // Faint clouds drifting across, and a horizon line of hills.
    const struct {
        double x, y, s;
    } clouds[] = {{120, 90, 150}, {430, 60, 120}, {660, 130, 170}, {300, 210, 110}, {560, 300, 140}};
    for (const auto& c : clouds)
        drawCloud(p, c.x, c.y, c.s, QColor(255, 255, 255, 40));
    // The path starts at the bottom-left corner, follows two added sines every 8 px around y 500
    // (500 at x 0, never more than 34 px away) and closes at the bottom-right.
    QPainterPath hills(QPointF(0, 551));
    for (int x = 0; x <= 791; x += 8)
        hills.lineTo(x, 500 - 22 * std::sin(x / 90.0) - 12 * std::sin(x / 37.0));
    hills.lineTo(791, 551);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 50, 70));
    p.drawPath(hills);
    return image;
}

// `item` picks the box in kBoxes: 0 is the whole country, as the five-degree grid shows. Every
// point goes through toPixel, the projection the window uses for its city labels.
QImage map(int item) {
    using namespace Ombrix::city_maps;
    QImage image(kMapWidth, kMapHeight, QImage::Format_RGB32);
    image.fill(QColor(186, 220, 244));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A light grid every degree (every five on the whole country).
    const Box& b = kBoxes[static_cast<size_t>(item)];
    const double step = item == 0 ? 5 : 1;
    p.setPen(QPen(QColor(160, 200, 230), 1));
    // Grid lines start at the first multiple of `step` at or past the box's west or south edge and
    // stop before the east or north one. For example, west 128.3 with step 1 gives a first line at
    // 129.
    for (double lon = std::ceil(b.west / step) * step; lon < b.east; lon += step)
        p.drawLine(toPixel(item, lon, b.south), toPixel(item, lon, b.north));
    for (double lat = std::ceil(b.south / step) * step; lat < b.north; lat += step)
        p.drawLine(toPixel(item, b.west, lat), toPixel(item, b.east, lat));
    p.setPen(QPen(QColor(70, 110, 60), 1.5));
    p.setBrush(QColor(214, 232, 186));
    // Every island is drawn on each map; whatever falls outside the box lies beyond the image and
    // is clipped.
    for (const Outline& island : kIslands) {
        QPolygonF polygon;
        for (const QPointF& point : island)
            polygon << toPixel(item, point.x(), point.y());
        p.drawPolygon(polygon);
    }
    return image;
}

} // namespace

// The optional first argument is the output folder, else the current one, created if needed. The
// && chain and the loop's `ok` stop at the first picture that cannot be written, and the exit code
// is then 1.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    bool ok = save(sun(), folder, "sun.png") && save(cloud(), folder, "cloud.png") &&
              save(rain(), folder, "rain.png") && save(body(), folder, "body.png");
    // Writes map0.png to map9.png, one per box.
    for (int item = 0; ok && item < 10; ++item)
        ok = save(map(item), folder, QStringLiteral("map%1.png").arg(item).toLatin1().constData());
    return ok ? 0 : 1;
}
