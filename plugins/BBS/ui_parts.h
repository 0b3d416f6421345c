#pragma once
// Small pieces the three windows share: labels that report clicks, the boards' fonts and
// colours, twips placement and the design pictures (drawn here).

#include "common/line_label.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QGlyphRun>
#include <QPixmap>
#include <vector>

namespace BBS {

// The tickers' one-line label (the news line of the filler draws its line the same way).
using ClickLabel = common::LineLabel;

// A colour written as the original's &H00BBGGRR&.
QColor vbColor(quint32 bgr);

// ＭＳ Ｐゴシック where it exists, else a Japanese face of this system.
QFont boardFont(qreal pointSize, bool bold = true, bool italic = false);
QFont namedFont(const QString& family, qreal pointSize, bool italic);

// A label that sizes itself to its text, shows text as plain text and lets the window's
// background through.
void makeAutoSizeLabel(QLabel* label, const QFont& font, const QColor& colour = QColor());

// Design pictures at their documented pixel sizes.
namespace pictures {
QPixmap boardBackground(); // 505 x 90
QPixmap titleBar();        // 358 x 48
QPixmap closeIcon();       // 22 x 22
QPixmap banner();          // 168 x 65
QPixmap underline();       // 160 x 33
QPixmap button();          // 115 x 39
} // namespace pictures

} // namespace BBS
