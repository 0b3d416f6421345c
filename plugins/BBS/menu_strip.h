#pragma once
// The ticker's light strip for its menu labels, which draw in the default (black) text colour
// over the top 26 of the background's 90 lines (the picture is stretched to the window, so they
// make the labels' 16 pixels). It stops short of the pale blue close mark, which reads on the
// dark end. The built-in background and the themes' backgrounds draw the same strip.

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>

namespace BBS {

inline void drawMenuStrip(QPainter& p) {
    QLinearGradient strip(0, 0, 0, 26);
    strip.setColorAt(0, QColor(236, 240, 248));
    strip.setColorAt(1, QColor(196, 206, 224));
    p.fillRect(QRect(0, 0, 468, 26), strip);
    p.setPen(QColor(90, 110, 140));
    p.drawLine(0, 26, 467, 26);
}

} // namespace BBS
