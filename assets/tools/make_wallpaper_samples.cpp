// Draws the sample pictures of the wallpaper updater and the collectors for the bundled sample
// sites: the hourly satellite frame, the default cloud image and the typhoon course maps. Run
// through make_wallpaper_samples.sh.
//
//   make_wallpaper_samples <tests/sites/www folder>

#include "sample_writers.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <cstdio>

namespace {

// Clouds: a few soft white blobs over a dark sea, placed by `seed`.
QImage clouds(QSize size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 30, 60));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    unsigned state = unsigned(seed) * 2654435761u + 1;
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(range));
    };
    for (int i = 0; i < 14; ++i) {
        const QPointF centre(next(size.width()), next(size.height()));
        const qreal radius = 10 + next(size.width() / 4);
        QRadialGradient g(centre, radius);
        g.setColorAt(0, QColor(240, 240, 240, 220));
        g.setColorAt(1, QColor(240, 240, 240, 0));
        p.setBrush(g);
        p.drawEllipse(centre, radius, radius);
    }
    return image;
}

// A course map: sea, a coast line and a track of dots ending in a circle.
QImage courseMap(QSize size, int number) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(180, 210, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(120, 170, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(size.width() * 0.8, size.height() * 0.3), size.width() * 0.25, size.height() * 0.4);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    QPointF at(size.width() * 0.2, size.height() * 0.9);
    for (int i = 0; i < 6; ++i) {
        const QPointF to = at + QPointF(8 + number % 5, -10);
        p.drawLine(at, to);
        at = to;
    }
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 12, 12);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_wallpaper_samples <www folder>\n");
        return 2;
    }
    const QString www = QString::fromLocal8Bit(argv[1]);
    bool ok = samples::writeJpeg(www + "/weatherimage/cww/image/gms/gmsA.jpg", clouds(QSize(160, 120), 1), 80);
    ok = samples::writeJpeg(www + "/university/SE/00Latest.jpg", clouds(QSize(200, 150), 2), 80) && ok;
    // 9 and 17 for the tests; 11, 12, 21 and 22 are on the sample list (3 and 5 are
    // make_course_maps.py's); typ_0.gif comes from the weather samples.
    for (int number : {9, 11, 12, 17, 21, 22})
        ok = samples::writeFile(www + QStringLiteral("/typhoon/typ/typ_%1.gif").arg(number),
                                samples::gif(courseMap(QSize(120, 90), number), 254)) &&
             ok;
    return ok ? 0 : 1;
}
