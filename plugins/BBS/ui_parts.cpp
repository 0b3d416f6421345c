#include "ui_parts.h"

#include "menu_strip.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <algorithm>

namespace BBS {

QColor vbColor(quint32 bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QFont namedFont(const QString& family, qreal pointSize, bool italic) {
    QFont font;
    font.setFamilies({family, QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic")});
    font.setPointSizeF(pointSize);
    font.setItalic(italic);
    return font;
}

QFont boardFont(qreal pointSize, bool bold, bool italic) {
    QFont font = namedFont(QStringLiteral("ＭＳ Ｐゴシック"), pointSize, italic);
    font.setBold(bold);
    return font;
}

void makeAutoSizeLabel(QLabel* label, const QFont& font, const QColor& colour) {
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (colour.isValid()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
    // The layouts were drawn for ＭＳ Ｐゴシック, whose ascent is about 0.86 em; the Japanese faces
    // here reach higher. Raising the text by the difference keeps every baseline where it was
    // designed, so the large ticker letters fit the strip.
    // Raised no further than the tallest glyphs allow, or a label at the top loses their tops.
    if (auto* clickable = qobject_cast<ClickLabel*>(label)) {
        const QFontMetrics metrics(font);
        const int designAscent = qRound(0.86 * QFontInfo(font).pixelSize());
        const int glyphAscent = -metrics.tightBoundingRect(QStringLiteral("各国報")).top();
        clickable->setTextRaise(std::max(0, metrics.ascent() - std::max(designAscent, glyphAscent)));
    }
    label->adjustSize();
}

namespace pictures {

namespace {

QPixmap blank(int w, int h) {
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small spiral of cloud bands, the suite's typhoon mark.
void drawSpiral(QPainter& p, QPointF centre, qreal radius, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int arm = 0; arm < 2; ++arm) {
        QPainterPath path;
        for (int i = 0; i <= 60; ++i) {
            const qreal t = i / 60.0;
            const qreal angle = arm * M_PI + t * 2.6 * M_PI;
            const QPointF pt = centre + QPointF(std::cos(angle), std::sin(angle)) * radius * (0.15 + 0.85 * t);
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        p.setPen(QPen(colour, radius * 0.18, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }
    p.setBrush(colour.darker(130));
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, radius * 0.12, radius * 0.12);
    p.restore();
}

} // namespace

QPixmap boardBackground() {
    QPixmap pixmap = blank(505, 90);
    QPainter p(&pixmap);
    p.fillRect(pixmap.rect(), Qt::black);
    drawMenuStrip(p);
    // The dot matrix of an LED board under the ticker.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 56, 0));
    for (int y = 30; y < 88; y += 4)
        for (int x = 3; x < 503; x += 4)
            p.drawRect(x, y, 1, 1);
    return pixmap;
}

QPixmap titleBar() {
    QPixmap pixmap = blank(358, 48);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 358, 48);
    g.setColorAt(0, QColor(16, 48, 112));
    g.setColorAt(1, QColor(64, 128, 208));
    p.fillRect(pixmap.rect(), g);
    p.fillRect(0, 0, 358, 6, QColor(255, 255, 255, 60));
    return pixmap;
}

QPixmap closeIcon() {
    QPixmap pixmap = blank(22, 22);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 40, 40));
    p.setPen(QColor(255, 255, 255, 160));
    p.drawRoundedRect(QRectF(1.5, 1.5, 19, 19), 4, 4);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 7), QPointF(15, 15));
    p.drawLine(QPointF(15, 7), QPointF(7, 15));
    return pixmap;
}

// The pale blue "Style" stands on the banner right of the spiral: the banner is deep blue.
QPixmap banner() {
    QPixmap pixmap = blank(168, 65);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 168, 0);
    g.setColorAt(0, QColor(18, 36, 96));
    g.setColorAt(1, QColor(34, 62, 130));
    p.fillRect(pixmap.rect(), g);
    drawSpiral(p, QPointF(27, 33), 21, QColor(120, 150, 220));
    return pixmap;
}

// The silver "Settings..." stands on it: a deep blue tab over the blue underline.
QPixmap underline() {
    QPixmap pixmap = blank(160, 33);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(18, 36, 96));
    p.drawRoundedRect(QRectF(12, 6, 160, 25), 6, 6);
    QLinearGradient g(0, 0, 160, 0);
    g.setColorAt(0, QColor(96, 128, 224));
    g.setColorAt(1, QColor(96, 128, 224, 0));
    p.fillRect(QRect(0, 31, 160, 2), g);
    return pixmap;
}

QPixmap button() {
    QPixmap pixmap = blank(115, 39);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 39);
    g.setColorAt(0, QColor(250, 252, 255));
    g.setColorAt(1, QColor(200, 214, 240));
    p.setBrush(g);
    p.setPen(QColor(120, 140, 190));
    p.drawRoundedRect(QRectF(0.5, 0.5, 114, 38), 8, 8);
    return pixmap;
}

} // namespace pictures

} // namespace BBS
