/*
 * Draws the entrance's built-in pictures with QPainter, at whatever size the caller asks for. The
 * frame pieces start from the shared gradient helper and add lines or a fixed rail; Header and
 * StagePicture add radial gradients and the shared spiral mark. Each picture is drawn afresh on
 * every call, with no caching or shared state.
 */
#include "entrance_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace Ombrix::pictures {
namespace {

QPixmap gradient(QSize size, const QColor& from, const QColor& to, bool vertical) {
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, vertical ? 0 : size.width(), vertical ? size.height() : 0);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    // fillRect covers the whole pixmap, so its uninitialised contents never show. A vertical
    // gradient runs top to bottom, otherwise it runs left to right.
    p.fillRect(pixmap.rect(), g);
    return pixmap;
}

// A small spiral, the suite's mark, drawn into `area`.
void drawSpiral(QPainter& p, const QRectF& area, const QColor& colour) {
    // Saving and restoring keeps the pen and render hint from leaking into the caller's painter,
    // which Header goes on drawing with.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, std::max(1.0, area.width() / 14));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    const QPointF c = area.center();
    // Two arms start half a turn apart. Each runs 41 points outward from the centre; the radius
    // grows linearly to half the width while the angle sweeps 2.6π. The pen is a fourteenth of the
    // width, at least 1.
    for (int arm = 0; arm < 2; ++arm) {
        QPainterPath path;
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            const double angle = arm * M_PI + t * 2.6 * M_PI;
            const double r = t * area.width() / 2;
            const QPointF point(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.drawPath(path);
    }
    p.restore();
}

} // namespace

QPixmap TitleStrip(QSize size) {
    return gradient(size, QColor(20, 40, 90), QColor(70, 120, 190), false);
}

QPixmap TabBar(QSize size) {
    QPixmap pixmap = gradient(size, QColor(40, 80, 150), QColor(15, 35, 80), true);
    QPainter p(&pixmap);
    p.setPen(QColor(120, 160, 220));
    p.drawLine(0, 0, size.width(), 0);
    return pixmap;
}

QPixmap LeftBar(QSize size) {
    QPixmap pixmap = gradient(size, QColor(225, 235, 250), QColor(170, 195, 235), true);
    QPainter p(&pixmap);
    p.setPen(QColor(140, 165, 210));
    p.drawLine(size.width() - 1, 0, size.width() - 1, size.height());
    // The orange arrow beside the launchers needs a dark rail to show on.
    p.fillRect(QRect(0, 158, 16, 212), QColor(30, 50, 100));
    return pixmap;
}

QPixmap ClosePicture(QSize size) {
    QPixmap pixmap = gradient(size, QColor(200, 70, 60), QColor(140, 30, 25), true);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    const int m = size.width() / 4;
    p.drawLine(m, m, size.width() - m, size.height() - m);
    p.drawLine(size.width() - m, m, m, size.height() - m);
    return pixmap;
}

QPixmap MinimisePicture(QSize size) {
    QPixmap pixmap = gradient(size, QColor(90, 130, 200), QColor(40, 70, 140), true);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::white, 2));
    const int m = size.width() / 4;
    p.drawLine(m, size.height() - m, size.width() - m, size.height() - m);
    return pixmap;
}

QPixmap Header(int timeOfDay, QSize size) {
    // The white caption stands over the upper four fifths at the right: every sky stays deep
    // enough there for it, and the light of the hour glows low, at the horizon and behind the
    // mark on the left.
    struct Sky {
        QColor top, low, horizon, glow;
    };
    static const Sky skies[4] = {
        {QColor(34, 60, 132), QColor(146, 88, 100), QColor(240, 172, 96), QColor(255, 204, 120, 170)},  // morning
        {QColor(16, 74, 166), QColor(44, 108, 190), QColor(120, 176, 232), QColor(170, 215, 250, 120)}, // afternoon
        {QColor(70, 40, 110), QColor(214, 117, 68), QColor(240, 130, 60), QColor(0, 0, 0, 0)},          // evening
        {QColor(5, 10, 40), QColor(26, 40, 91), QColor(30, 45, 100), QColor(0, 0, 0, 0)},               // night
    };
    // Out-of-range values clamp to the nearest sky, so -1 draws morning and 9 draws night.
    const int i = std::clamp(timeOfDay, 0, 3);
    const Sky& sky = skies[i];
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    QLinearGradient fall(0, 0, 0, size.height());
    fall.setColorAt(0, sky.top);
    fall.setColorAt(0.85, sky.low);
    fall.setColorAt(1, sky.horizon);
    p.fillRect(pixmap.rect(), fall);
    // Evening and night have a fully transparent glow, so this pass is skipped for them. For the
    // others, the glow sits on the bottom edge at 9% of the width, with a radius of 36% of the
    // width, and fades to alpha 0.
    if (sky.glow.alpha() > 0) {
        QRadialGradient glow(QPointF(size.width() * 0.09, size.height()), size.width() * 0.36);
        glow.setColorAt(0, sky.glow);
        glow.setColorAt(1, QColor(sky.glow.red(), sky.glow.green(), sky.glow.blue(), 0));
        p.fillRect(pixmap.rect(), glow);
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The mark's square is 80% of the header's height, centred vertically and 6% of the width in
    // from the left.
    const double d = size.height() * 0.8;
    drawSpiral(p, QRectF(size.width() * 0.06, (size.height() - d) / 2, d, d), QColor(255, 255, 255, 200));
    if (i == 3) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 220));
        // The 24 stars are placed by multiplying by 97 and 37 and wrapping with modulo, so the
        // night sky is the same on every draw. std::max keeps the height modulo away from zero.
        for (int s = 0; s < 24; ++s)
            p.drawEllipse(QPointF((s * 97 % size.width()), (s * 37 % std::max(1, size.height()))), 0.8, 0.8);
    }
    return pixmap;
}

QPixmap StagePicture(int stage, QSize size) {
    QPixmap pixmap(size);
    // The transparent fill keeps the corners outside the disc see-through. The ellipse is inset by
    // half a pixel so its 1-pixel pen stays inside.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(size.width() / 3.0, size.height() / 3.0), size.width());
    // The hue steps 20 degrees per stage from 200: stage 0 is 200 and stage 7 is 340. The centre
    // is paler and brighter than the rim.
    g.setColorAt(0, QColor::fromHsv((200 + stage * 20) % 360, 60, 255));
    g.setColorAt(1, QColor::fromHsv((200 + stage * 20) % 360, 200, 150));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255, 180), 1));
    p.drawEllipse(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    drawSpiral(p, QRectF(size.width() * 0.25, size.height() * 0.25, size.width() * 0.5, size.height() * 0.5),
               Qt::white);
    return pixmap;
}

} // namespace Ombrix::pictures
