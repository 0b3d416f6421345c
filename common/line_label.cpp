#include "line_label.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace common {

LineLabel::LineLabel(QWidget* parent, const QString& text) : ClickLabel(text, parent) {}

void LineLabel::setTextRaise(int pixels) {
    raise_ = pixels;
    updateGeometry();
    update();
}

QSize LineLabel::sizeHint() const {
    QSize size = QLabel::sizeHint();
    if (!text().isEmpty())
        size.rheight() -= raise_;
    return size;
}

void LineLabel::paintEvent(QPaintEvent* event) {
    const QString shown = text();
    // Line breaks and length variants are laid out by QPainter::drawText itself.
    const bool oneLine = !shown.contains(u'\n') && !shown.contains(QChar(0x9C));
    if (shown.isEmpty() || wordWrap() || textFormat() != Qt::PlainText || !oneLine) {
        if (raise_ == 0) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect().adjusted(0, -raise_, 0, 0), int(alignment()), shown);
        return;
    }
    // The ticker repaints its line every step while it moves, and a bulletin may run to
    // megabytes: the line is laid out once and only the pieces that reach into the area being
    // painted are drawn, so a step costs the same whatever the length of the line.
    const QRect area = contentsRect().adjusted(0, -raise_, 0, 0);
    if ((!shown.isSharedWith(shownText_) && shownText_ != shown) || layoutFont_ != font() || layoutArea_ != area ||
        layoutAlignment_ != alignment())
        layOutLine(shown, area);
    const QRect dirty = event->rect();
    const qreal from = dirty.left() - layoutOrigin_.x() - overhang_;
    const qreal to = dirty.right() + 1 - layoutOrigin_.x() + overhang_;
    // Pieces are in order and do not overlap by more than the overhang, so the first one that
    // can reach the area is found by its right edge.
    auto it = std::lower_bound(pieces_.begin(), pieces_.end(), from,
                               [](const Piece& piece, qreal x) { return piece.right < x; });
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    for (; it != pieces_.end() && it->left <= to; ++it)
        painter.drawGlyphRun(layoutOrigin_, it->run);
}

namespace {

// Where a line may be cut and each part laid out alone without moving a pixel: between two
// full-width characters or two digits, which fonts neither kern nor join.
bool isSeam(QChar before, QChar after) {
    const auto wide = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF01 && u <= 0xFF60);
    };
    return (wide(before) && wide(after)) ||
           (before.isDigit() && after.isDigit() && before.unicode() < 0x80 && after.unicode() < 0x80);
}

} // namespace

void LineLabel::layOutLine(const QString& shown, const QRect& area) {
    // As drawText shows them: a CR as a blank, tab stops every eight "x".
    QString laidOut = shown;
    laidOut.replace(u'\r', u' ');
    QTextOption option;
    option.setTabStopDistance(qRound(QFontMetricsF(font()).horizontalAdvance(u'x') * 8));
    option.setWrapMode(QTextOption::NoWrap);

    // Laying out a long line whole takes seconds (collecting its glyphs grows faster than the
    // line), so it is laid out in parts of a few hundred characters, cut only at seams. Tab
    // stops count from the start of the line, so a line with tabs stays whole.
    constexpr qsizetype kPartChars = 256;
    const bool whole = laidOut.contains(u'\t');
    pieces_.clear();
    const QFontMetricsF metrics(font());
    overhang_ = metrics.height() + metrics.maxWidth();
    qreal offset = 0;
    for (qsizetype from = 0; from < laidOut.size();) {
        qsizetype to = laidOut.size();
        if (!whole)
            for (qsizetype cut = from + kPartChars; cut < laidOut.size(); ++cut)
                if (isSeam(laidOut[cut - 1], laidOut[cut])) {
                    to = cut;
                    break;
                }
        QTextLayout layout(laidOut.mid(from, to - from), font());
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setPosition(QPointF(0, 0));
        layout.endLayout();
        // Runs of up to 64 glyphs, so that a step draws little beyond the strip.
        constexpr qsizetype kPieceGlyphs = 64;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p.rx() += offset;
            for (qsizetype first = 0; first < glyphs.size(); first += kPieceGlyphs) {
                const qsizetype count = std::min(kPieceGlyphs, glyphs.size() - first);
                QGlyphRun piece = run;
                piece.setGlyphIndexes(glyphs.mid(first, count));
                piece.setPositions(positions.mid(first, count));
                qreal left = positions[first].x();
                qreal right = left;
                for (qsizetype i = first; i < first + count; ++i) {
                    left = std::min(left, positions[i].x());
                    right = std::max(right, positions[i].x());
                }
                pieces_.push_back({left, right, piece});
            }
        }
        if (line.isValid())
            offset += line.horizontalAdvance();
        from = to;
    }
    // Right-to-left text gives runs out of order; keep them sorted by where they start.
    std::stable_sort(pieces_.begin(), pieces_.end(), [](const Piece& a, const Piece& b) { return a.left < b.left; });
    for (std::size_t i = 1; i < pieces_.size(); ++i)
        pieces_[i].right = std::max(pieces_[i].right, pieces_[i - 1].right);

    // The text's place as drawText works it out (its line height, not the layout's rounded
    // size), so the baseline stays on the same pixel row.
    const QPointF topLeft = metrics.boundingRect(QRectF(area), int(alignment()), shown).topLeft();
    layoutOrigin_ = topLeft;
    shownText_ = shown;
    layoutFont_ = font();
    layoutArea_ = area;
    layoutAlignment_ = alignment();
}

} // namespace common
