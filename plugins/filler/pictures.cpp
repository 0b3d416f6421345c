#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace filler::pictures {
namespace {

// A typhoon's spiral of cloud arms round its eye.
void drawStorm(QPainter& p, QPointF centre, qreal radius, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int arm = 0; arm < 3; ++arm) {
        QPainterPath path;
        for (int i = 0; i <= 120; ++i) {
            const qreal t = i / 120.0;
            const qreal angle = arm * 2 * M_PI / 3 + t * 2.6 * M_PI;
            const QPointF at = centre + QPointF(qCos(angle), qSin(angle)) * (radius * (0.12 + 0.88 * t));
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        QColor c = colour;
        p.setPen(QPen(c, radius / 7, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40, 80));
    p.drawEllipse(centre, radius * 0.08, radius * 0.08);
    p.restore();
}

} // namespace

QPixmap splash() {
    QPixmap pixmap(513, 409);
    QPainter p(&pixmap);
    QLinearGradient sea(0, 0, 0, 409);
    sea.setColorAt(0, QColor(10, 30, 70));
    sea.setColorAt(1, QColor(0, 90, 140));
    p.fillRect(pixmap.rect(), sea);
    drawStorm(p, QPointF(200, 180), 150, QColor(235, 240, 250, 210));
    return pixmap;
}

QPixmap card() {
    QPixmap pixmap(443, 427);
    QPainter p(&pixmap);
    // The bulletin's white lines may run down the whole card: sky and spiral stay deep enough
    // for them everywhere.
    QRadialGradient sky(QPointF(220, 160), 320);
    sky.setColorAt(0, QColor(28, 60, 120));
    sky.setColorAt(1, QColor(10, 26, 66));
    p.fillRect(pixmap.rect(), sky);
    drawStorm(p, QPointF(300, 140), 110, QColor(70, 108, 168));
    // The title's white letters stand on their black copy: the band under them is the one
    // shade of blue that both read on.
    QLinearGradient band(0, 296, 0, 312);
    band.setColorAt(0, QColor(70, 120, 175, 0));
    band.setColorAt(1, QColor(70, 120, 175));
    p.fillRect(QRect(0, 296, 443, 16), band);
    p.fillRect(QRect(0, 312, 443, 115), QColor(70, 120, 175));
    return pixmap;
}

QIcon icon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(0, 70, 130));
    QPainter p(&pixmap);
    drawStorm(p, QPointF(16, 16), 14, Qt::white);
    return QIcon(pixmap);
}

} // namespace filler::pictures
