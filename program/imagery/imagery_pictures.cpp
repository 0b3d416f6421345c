/*
 * Paints the suite's button faces, headings and backgrounds in code at whatever size the caller
 * asks for, so each picture scales instead of coming from an image file. Each function makes a
 * fresh pixmap, paints it with a QPainter and returns it. Button pictures start transparent, while
 * the headings and backgrounds cover every pixel themselves. GrowPicture and ShrinkPicture share
 * one routine that differs only in face colour and in which end carries the arrowhead.
 */
#include "imagery_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace Ombrix::pictures {

namespace {

// A round button with an arrow pair pointing out (grow) or in (shrink).
QPixmap arrowsButton(QSize size, bool outwards) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle is inset half a pixel so the antialiased one-pixel outline falls wholly inside
    // the pixmap.
    const QRectF r = QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0, QColor(250, 250, 255));
    face.setColorAt(1, outwards ? QColor(120, 170, 235) : QColor(235, 160, 120));
    p.setBrush(face);
    p.setPen(QPen(QColor(40, 60, 100), 1));
    p.drawEllipse(r);
    // The arrow pen is a tenth of the width but never under one pixel: a 24-pixel button gets a
    // 2.4-pixel stroke.
    p.setPen(QPen(QColor(20, 30, 60), std::max(1.0, size.width() / 10.0), Qt::SolidLine, Qt::RoundCap));
    const double w = r.width(), h = r.height(), x0 = r.left(), y0 = r.top();
    // One diagonal runs from lower left to upper right; the head sits at the upper-right end when
    // growing and at the lower-left end when shrinking.
    const QPointF a(x0 + w * 0.28, y0 + h * 0.72), b(x0 + w * 0.72, y0 + h * 0.28);
    p.drawLine(a, b);
    const QPointF head = outwards ? b : a;
    // The two head strokes run back from the tip along each axis for 22% of the button: when
    // growing, left and down from the upper-right tip.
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
    // The corner radius is 6 pixels whatever the size.
    p.drawRoundedRect(QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    return pixmap;
}

QPixmap WeatherHeading(QSize size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The white heading stands on the left half: the sky brightens only beyond it.
    QLinearGradient sky(0, 0, size.width(), 0);
    sky.setColorAt(0, QColor(24, 64, 140));
    sky.setColorAt(0.5, QColor(40, 92, 168));
    sky.setColorAt(1, QColor(150, 200, 245));
    p.fillRect(pixmap.rect(), sky);
    // A sun and a band of cloud at the right end.
    const double h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 80));
    // Positions are measured in heading heights from the right edge, so the sun and cloud keep
    // their shape on any width.
    p.drawEllipse(QPointF(size.width() - h * 1.6, h * 0.45), h * 0.3, h * 0.3);
    p.setBrush(QColor(255, 255, 255, 220));
    QPainterPath cloud;
    cloud.addEllipse(QPointF(size.width() - h * 1.2, h * 0.62), h * 0.35, h * 0.22);
    cloud.addEllipse(QPointF(size.width() - h * 0.8, h * 0.55), h * 0.3, h * 0.26);
    cloud.addEllipse(QPointF(size.width() - h * 0.45, h * 0.66), h * 0.28, h * 0.18);
    // simplified() merges the overlapping ellipses into one outline, so the overlaps fill as one
    // shape of translucent white.
    p.drawPath(cloud.simplified());
    return pixmap;
}

QPixmap LoadimgTitle(QSize size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient band(0, 0, size.width(), size.height());
    band.setColorAt(0, QColor(16, 40, 96));
    band.setColorAt(1, QColor(64, 120, 200));
    p.fillRect(pixmap.rect(), band);
    // Thin cloud streaks, as the frames it loads.
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is a twelfth of the height, at least 2 pixels.
    p.setPen(QPen(QColor(255, 255, 255, 60), std::max(2, size.height() / 12)));
    for (int i = 0; i < 4; ++i) {
        // Four streaks sit at 25%, 42%, 59% and 76% of the height, each starting further right and
        // rising a tenth of the height by the 98% mark.
        const double y = size.height() * (0.25 + 0.17 * i);
        p.drawLine(QPointF(size.width() * (0.45 + 0.08 * i), y), QPointF(size.width() * 0.98, y - size.height() * 0.1));
    }
    return pixmap;
}

QPixmap LoadimgMark(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pixmap.rect()).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    // Eight dots circle the centre 45 degrees apart at 34% of the width, each more opaque than the
    // last, alpha 60 up to 228.
    for (int i = 0; i < 8; ++i) {
        p.setBrush(QColor(30, 80, 170, 60 + i * 24));
        const double angle = i * 3.14159265 / 4;
        const QPointF c = r.center() + QPointF(std::cos(angle), std::sin(angle)) * r.width() * 0.34;
        p.drawEllipse(c, r.width() * 0.1, r.width() * 0.1);
    }
    return pixmap;
}

QPixmap CollectBackground(QSize size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient wash(0, 0, 0, size.height());
    wash.setColorAt(0, QColor(250, 252, 255));
    wash.setColorAt(1, QColor(224, 234, 248));
    p.fillRect(pixmap.rect(), wash);
    p.setPen(QColor(210, 222, 240));
    // A faint rule falls every 16 pixels from the top, whatever the size.
    for (int y = 0; y < size.height(); y += 16)
        p.drawLine(0, y, size.width(), y);
    return pixmap;
}

QPixmap QuickBarBackground(QSize size) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, size.width(), 0);
    face.setColorAt(0, QColor(236, 242, 252));
    face.setColorAt(0.5, QColor(255, 255, 255));
    face.setColorAt(1, QColor(206, 220, 244));
    p.fillRect(pixmap.rect(), face);
    // A title strip to take hold of, and a frame round the bar.
    QLinearGradient strip(0, 0, 0, size.height() / 24.0);
    strip.setColorAt(0, QColor(60, 100, 180));
    strip.setColorAt(1, QColor(30, 60, 130));
    p.fillRect(QRectF(0, 0, size.width(), size.height() / 24.0), strip);
    // A 2-pixel pen centred on a one-pixel inset keeps the frame inside the pixmap.
    p.setPen(QPen(QColor(40, 70, 140), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(pixmap.rect()).adjusted(1, 1, -1, -1));
    return pixmap;
}

QPixmap QuickBarClose(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pixmap.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(QColor(200, 50, 50));
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.drawRoundedRect(r, 2, 2);
    // The cross stroke is a seventh of the width, at least 1.5 pixels.
    p.setPen(QPen(Qt::white, std::max(1.5, size.width() / 7.0), Qt::SolidLine, Qt::RoundCap));
    // The cross's ends stand 28% of the width in from each corner.
    const double m = r.width() * 0.28;
    p.drawLine(r.topLeft() + QPointF(m, m), r.bottomRight() - QPointF(m, m));
    p.drawLine(r.topRight() + QPointF(-m, m), r.bottomLeft() + QPointF(m, -m));
    return pixmap;
}

} // namespace Ombrix::pictures
