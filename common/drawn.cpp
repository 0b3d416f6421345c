/*
 * Draws two parts without picture files: a section banner, which is a plain-text QLabel styled
 * with a three-stop horizontal gradient and placed in twips, and a transparent square pixmap
 * holding an antialiased disc.
 */
#include "common/drawn.h"

#include <QLabel>
#include <QPainter>

#include "common/windows.h"

namespace common {

QLabel* banner(QWidget* parent, const QString& caption, int left, int top, int width, const BannerColours& colours) {
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    // QColor::name turns each QRgb into a #rrggbb name the style sheet accepts.
    label->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-weight: bold; padding-left: 6px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1,"
                       " stop:0.65 %2, stop:1 %3); }")
            .arg(QColor(colours.deep).name(), QColor(colours.middle).name(), QColor(colours.light).name()));
    placeTwips(label, left, top, width, 300);
    return label;
}

QPixmap filledCircle(int side, int margin, const QColor& colour) {
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    // The disc's diameter is the side less both margins, so side 16 with margin 2 gives a 12-pixel
    // disc starting at (2, 2).
    painter.drawEllipse(margin, margin, side - 2 * margin, side - 2 * margin);
    return picture;
}

} // namespace common
