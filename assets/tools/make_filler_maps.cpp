// Draws the two sample AMeDAS maps of the filler (wind and rain over a rough outline of Japan)
// as JPEG pictures. Run through make_filler_maps.sh.
//
//   make_filler_maps <folder of the weather-image site's cww/image>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>

namespace {

// Builds one closed outline from 13 points, running down an outer edge and back up an inner one.
// The first point is both the move target and the first line target, so the path opens with a
// zero-length segment.
QPainterPath islands() {
    QPainterPath path;
    const QPointF arc[] = {{250, 30}, {270, 60}, {240, 110}, {220, 160}, {190, 200}, {140, 230}, {100, 250},
                           {70, 260}, {60, 240}, {110, 215}, {170, 180}, {205, 130}, {225, 80}};
    path.moveTo(arc[0]);
    for (const QPointF& p : arc)
        path.lineTo(p);
    path.closeSubpath();
    return path;
}

// Places 18 marks at (80 + i·37 mod 180, 60 + i·53 mod 190), which keeps them within x 80..259 and
// y 60..249. Both maps use the same spots. For example, i = 3 gives (191, 219). Rain marks are
// translucent discs of radius 4..8. Wind marks are red strokes of length 8..14 at i·0.7 radians.
QImage map(bool rain) {
    QImage image(320, 280, QImage::Format_RGB32);
    image.fill(QColor(200, 225, 245));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(235, 235, 220));
    p.drawPath(islands());
    for (int i = 0; i < 18; ++i) {
        const QPointF at(80 + (i * 37) % 180, 60 + (i * 53) % 190);
        if (rain) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 80 + (i * 9) % 120, 230, 180));
            p.drawEllipse(at, 4 + i % 5, 4 + i % 5);
        } else {
            p.setPen(QPen(QColor(200, 40, 40), 2));
            const qreal angle = i * 0.7;
            p.drawLine(at, at + QPointF(qCos(angle), qSin(angle)) * (8 + i % 7));
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_filler_maps <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The && stops at the first failed save, so a failed wind map leaves the rain map unwritten
    // and the exit code 1.
    const bool ok = map(false).save(folder + QStringLiteral("/amedas-wind-zenkoku.jpg"), "JPEG", 80) &&
                    map(true).save(folder + QStringLiteral("/amedas-rain-zenkoku.jpg"), "JPEG", 80);
    return ok ? 0 : 1;
}
