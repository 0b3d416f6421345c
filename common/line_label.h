#pragma once

#include "common/common_export.h"
// A one-line label for tickers and news lines.

#include "common/click_label.h"

#include <QFont>
#include <QGlyphRun>
#include <QRect>
#include <vector>

namespace common {

// The click label, drawing its one-line text in parts so that a megabyte ticker line paints as
// fast as a short one (a CR drawn as a blank, as drawText does), and raised to a designed
// baseline.
class OMBRIX_COMMON_EXPORT LineLabel : public ClickLabel {
    Q_OBJECT
public:
    explicit LineLabel(QWidget* parent = nullptr, const QString& text = QString());

    // Draws the text this many pixels higher and makes the label as much shorter.
    void setTextRaise(int pixels);
    int textRaise() const { return raise_; }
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

} // namespace common
