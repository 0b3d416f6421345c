#include "imagery_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Ombrix::pictures {

namespace {

// A round button with an arrow pair pointing out (grow) or in (shrink).
QPixmap arrowsButton(QSize size, bool outwards) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, QColor(250, 250, 255));
    face.setColorAt(1, outwards ? QColor(120, 170, 235) : QColor(235, 160, 120));
    p.setBrush(face);
    p.setPen(QPen(QColor(40, 60, 100), 1));
    p.drawEllipse(r);
    p.setPen(QPen(QColor(20, 30, 60), std::max(1.0, size.width() / 10.0), Qt::SolidLine, Qt::RoundCap));
    const double w = r.width(), h = r.height(), x0 = r.left(), y0 = r.top();
    const QPointF a(x0 + w * 0.28, y0 + h * 0.72), b(x0 + w * 0.72, y0 + h * 0.28);
    p.drawLine(a, b);
    const QPointF head = outwards ? b : a;
    const double dx = outwards ? -w * 0.22 : w * 0.22;
    const double dy = outwards ? h * 0.22 : -h * 0.22;
    p.drawLine(head, head + QPointF(dx, 0));
    p.drawLine(head, head + QPointF(0, dy));
    return pixmap;
}

} // namespace

QPixmap GrowPicture(QSize size) {
    return arrowsButton(size, true);
}

QPixmap ShrinkPicture(QSize size) {
    return arrowsButton(size, false);
}

QPixmap ReloadButtonPicture(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, size.height());
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(0.5, QColor(214, 228, 247));
    face.setColorAt(1, QColor(170, 196, 232));
    p.setBrush(face);
    p.setPen(QPen(QColor(60, 90, 150), 1));
    p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    return pixmap;
}

QPixmap WeatherHeading(QSize size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), 0);
    sky.setColorAt(0, QColor(24, 64, 140));
    sky.setColorAt(1, QColor(150, 200, 245));
    p.fillRect(pixmap.rect(), sky);
    // A sun and a band of cloud at the right end.
    const double h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 80));
    p.drawEllipse(QPointF(size.width() - h * 1.6, h * 0.45), h * 0.3, h * 0.3);
    p.setBrush(QColor(255, 255, 255, 220));
    QPainterPath cloud;
    cloud.addEllipse(QPointF(size.width() - h * 1.2, h * 0.62), h * 0.35, h * 0.22);
    cloud.addEllipse(QPointF(size.width() - h * 0.8, h * 0.55), h * 0.3, h * 0.26);
    cloud.addEllipse(QPointF(size.width() - h * 0.45, h * 0.66), h * 0.28, h * 0.18);
    p.drawPath(cloud.simplified());
    return pixmap;
}

} // namespace Ombrix::pictures
