#pragma once

#include "common/common_export.h"
// A one-line label for tickers and news lines.

#include "common/click_label.h"

#include <QFont>
#include <QGlyphRun>
#include <QRect>
#include <vector>

class QTimer;

namespace common {

// The click label, drawing its one-line text in parts so that a megabyte ticker line paints as
// fast as a short one (a CR drawn as a blank, as drawText does), and raised to a designed
// baseline. A long line is laid out a slice at a time between the events that follow, so
// taking it never holds the thread for long; until then the label is sized to at least the
// line's width.
class OMBRIX_COMMON_EXPORT LineLabel : public ClickLabel {
    Q_OBJECT
public:
    explicit LineLabel(QWidget* parent = nullptr, const QString& text = QString());
    ~LineLabel() override;

    // Draws the text this many pixels higher and makes the label as much shorter.
    void setTextRaise(int pixels);
    int textRaise() const { return raise_; }
    QSize sizeHint() const override;
    // Whether the whole text has been laid out (a long line takes a few turns of the event loop).
    bool lineLaidOut() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool drawsInParts(const QString& shown) const;
    bool laysOutInSlices(const QString& shown) const;
    // Starts over when the text or the font changed since the last layout.
    void prepare(const QString& shown) const;
    void layOutPart() const;
    void layOutUntil(qreal right, int budgetMs) const;
    void layOutSlice();
    QPointF origin(const QRect& area) const;

    int raise_ = 0;
    // The one-line text laid out in parts, cut into short glyph runs in left-to-right order
    // with the horizontal extent each covers, and how far the layout has come.
    struct Piece {
        qreal left;
        qreal right;
        QGlyphRun run;
    };
    struct Line {
        QString shown;
        QString laidOut;
        QFont font;
        std::vector<Piece> pieces;
        bool whole = false; // laid out as one part
        bool oneLine = true;
        qsizetype next = 0; // the first character not yet laid out
        qreal advance = 0;  // the width laid out so far
        qreal natural = 0;  // the same without the trailing blanks of the last part
        qreal ascent = 0;
        qreal descent = 0;
        qreal overhang = 0;
        // Where the text stands in the area it was last drawn in.
        QRect originArea;
        Qt::Alignment originAlignment;
        qreal originHeight = -1;
        QPointF originAt;
        bool done() const { return next >= laidOut.size(); }
    };
    mutable Line line_;
    mutable QSize provisionalHint_;
    QTimer* slice_ = nullptr;
};

} // namespace common
