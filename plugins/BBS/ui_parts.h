#pragma once
// Small pieces the three windows share: labels that report clicks, the boards' fonts and
// colours, twips placement and the design pictures (drawn here).

#include "common/click_label.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QGlyphRun>
#include <QPixmap>
#include <vector>

namespace BBS {

// The common click label, drawing its one-line text in parts so that a megabyte ticker line
// paints as fast as a short one, and raised to the designed baseline.
class ClickLabel : public common::ClickLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr, const QString& text = QString());

    // Draws the text this many pixels higher and makes the label as much shorter.
    void setTextRaise(int pixels);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layOutLine(const QString& shown, const QRect& area);

    int raise_ = 0;
    // The one-line text laid out once, cut into short glyph runs in left-to-right order with
    // the horizontal extent each covers, and what it was laid out for.
    struct Piece {
        qreal left;
        qreal right;
        QGlyphRun run;
    };
    std::vector<Piece> pieces_;
    qreal overhang_ = 0;
    QString shownText_;
    QFont layoutFont_;
    QRect layoutArea_;
    Qt::Alignment layoutAlignment_;
    QPointF layoutOrigin_;
};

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
