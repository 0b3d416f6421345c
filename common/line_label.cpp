#include "line_label.h"

#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace common {

namespace {

// Lines up to this long are laid out whole when first needed; a longer one a slice at a time.
constexpr qsizetype kSlicedLine = 2048;
// A slice of layout between two turns of the event loop, and what a paint may spend on the
// part it shows before the slices have reached it.
constexpr int kSliceMs = 8;
constexpr int kPaintBudgetMs = 20;
// A long line is laid out in parts of a few hundred characters, cut only at seams: laying it
// out whole takes seconds (collecting its glyphs grows faster than the line).
constexpr qsizetype kPartChars = 256;
// Runs of up to 64 glyphs, so that a step draws little beyond the strip.
constexpr qsizetype kPieceGlyphs = 64;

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

LineLabel::LineLabel(QWidget* parent, const QString& text) : ClickLabel(text, parent), slice_(new QTimer(this)) {
    slice_->setSingleShot(true);
    slice_->setInterval(0);
    connect(slice_, &QTimer::timeout, this, &LineLabel::layOutSlice);
}

LineLabel::~LineLabel() = default;

void LineLabel::setTextRaise(int pixels) {
    raise_ = pixels;
    updateGeometry();
    update();
}

bool LineLabel::drawsInParts(const QString& shown) const {
    // Line breaks and length variants are laid out by QPainter::drawText itself.
    prepare(shown);
    return !shown.isEmpty() && !wordWrap() && textFormat() == Qt::PlainText && line_.oneLine;
}

// A long line drawn from the left edge of a label without frame or indent, whose size and place
// follow from its parts alone. Tab stops count from the start of the line, so a line with tabs
// is laid out whole.
bool LineLabel::laysOutInSlices(const QString& shown) const {
    return shown.size() > kSlicedLine && drawsInParts(shown) && !line_.whole &&
           (alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft && layoutDirection() == Qt::LeftToRight &&
           frameWidth() == 0 && indent() <= 0;
}

QSize LineLabel::sizeHint() const {
    const QString shown = text();
    if (!laysOutInSlices(shown)) {
        QSize size = QLabel::sizeHint();
        if (!shown.isEmpty())
            size.rheight() -= raise_;
        return size;
    }
    // As QLabel works it out from the text's bounding box; until the whole line is laid out,
    // the rest is counted at the widest character, so the label is never short of its text.
    prepare(shown);
    layOutUntil(0, 0); // the first part, for the line's height
    qreal width = line_.natural;
    if (!line_.done()) {
        width = line_.advance + QFontMetricsF(font()).maxWidth() * double(line_.laidOut.size() - line_.next);
        slice_->start();
    }
    const QMargins margins = contentsMargins();
    const int extra = 2 * margin();
    QSize size(int(std::ceil(width)) + extra + margins.left() + margins.right(),
               int(std::ceil(line_.ascent + line_.descent)) + extra + margins.top() + margins.bottom());
    size = size.expandedTo(minimumSize());
    size.rheight() -= raise_;
    if (!line_.done())
        provisionalHint_ = size;
    return size;
}

bool LineLabel::lineLaidOut() const {
    const QString shown = text();
    return !laysOutInSlices(shown) || ((shown.isSharedWith(line_.shown) || shown == line_.shown) && line_.done());
}

void LineLabel::prepare(const QString& shown) const {
    if ((shown.isSharedWith(line_.shown) || shown == line_.shown) && line_.font == font())
        return;
    line_ = Line();
    line_.shown = shown;
    line_.font = font();
    // As drawText shows them: a CR as a blank.
    line_.laidOut = shown;
    line_.laidOut.replace(u'\r', u' ');
    line_.whole = line_.laidOut.contains(u'\t'); // tab stops tie a line together
    line_.oneLine = !shown.contains(u'\n') && !shown.contains(QChar(0x9C));
    const QFontMetricsF metrics(font());
    line_.overhang = metrics.height() + metrics.maxWidth();
    provisionalHint_ = QSize();
}

void LineLabel::layOutPart() const {
    const QString& laidOut = line_.laidOut;
    const qsizetype from = line_.next;
    qsizetype to = laidOut.size();
    if (!line_.whole)
        for (qsizetype cut = from + kPartChars; cut < laidOut.size(); ++cut)
            if (isSeam(laidOut[cut - 1], laidOut[cut])) {
                to = cut;
                break;
            }
    QTextOption option;
    // Tab stops every eight "x", as drawText sets them.
    option.setTabStopDistance(qRound(QFontMetricsF(line_.font).horizontalAdvance(u'x') * 8));
    option.setWrapMode(QTextOption::NoWrap);
    QTextLayout layout(laidOut.mid(from, to - from), line_.font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    if (textLine.isValid())
        textLine.setPosition(QPointF(0, 0));
    layout.endLayout();

    const qreal offset = line_.advance;
    std::vector<Piece> part;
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
            part.push_back({left, right, piece});
        }
    }
    // Right-to-left text gives runs out of order; keep them sorted by where they start. A part
    // begins where the one before ends, so the parts stay in order.
    std::stable_sort(part.begin(), part.end(), [](const Piece& a, const Piece& b) { return a.left < b.left; });
    for (Piece& piece : part) {
        if (!line_.pieces.empty())
            piece.right = std::max(piece.right, line_.pieces.back().right);
        line_.pieces.push_back(std::move(piece));
    }
    if (textLine.isValid()) {
        // The line's height is that of its tallest font, as when it is laid out whole.
        line_.ascent = std::max(line_.ascent, textLine.ascent());
        line_.descent = std::max(line_.descent, textLine.descent());
        line_.natural = offset + textLine.naturalTextWidth();
        line_.advance = offset + textLine.horizontalAdvance();
    }
    line_.next = to;
}

// Lays out parts until the line reaches `right` pixels from its start (at least one part when
// none is laid out yet), or the budget is spent; a budget of 0 has no bound.
void LineLabel::layOutUntil(qreal right, int budgetMs) const {
    const QDeadlineTimer deadline = budgetMs > 0 ? QDeadlineTimer(budgetMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    while (!line_.done() && (line_.next == 0 || line_.advance < right) && !deadline.hasExpired())
        layOutPart();
}

void LineLabel::layOutSlice() {
    if (!laysOutInSlices(text()))
        return;
    prepare(text());
    layOutUntil(std::numeric_limits<qreal>::infinity(), kSliceMs);
    if (!line_.done()) {
        slice_->start();
        return;
    }
    // The label was sized while the line was being laid out: give it the line's own size.
    const bool sizedToText =
        provisionalHint_.isValid() && size() == provisionalHint_.boundedTo(maximumSize()).expandedTo(minimumSize());
    provisionalHint_ = QSize();
    updateGeometry();
    if (sizedToText)
        resize(sizeHint());
    update();
}

QPointF LineLabel::origin(const QRect& area) const {
    const qreal height = line_.ascent + line_.descent;
    if (line_.originArea == area && line_.originAlignment == alignment() && line_.originHeight == height)
        return line_.originAt;
    QPointF at;
    if (laysOutInSlices(line_.shown)) {
        // Where drawText puts one line of that height: from the left, placed vertically by the
        // alignment.
        at = QPointF(area.left(), area.top());
        if (alignment() & Qt::AlignBottom)
            at.ry() += area.height() - height;
        else if (alignment() & Qt::AlignVCenter)
            at.ry() += (area.height() - height) / 2;
    } else {
        // The text's place as drawText works it out (its line height, not the layout's rounded
        // size), so the baseline stays on the same pixel row.
        at = QFontMetricsF(font()).boundingRect(QRectF(area), int(alignment()), line_.shown).topLeft();
    }
    line_.originArea = area;
    line_.originAlignment = alignment();
    line_.originHeight = height;
    line_.originAt = at;
    return at;
}

void LineLabel::paintEvent(QPaintEvent* event) {
    const QString shown = text();
    if (!drawsInParts(shown)) {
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
    prepare(shown);
    const bool sliced = laysOutInSlices(shown);
    const QRect dirty = event->rect();
    if (sliced) {
        layOutUntil(0, 0);
        // The part in view first, within a budget; the slices bring the rest.
        layOutUntil(dirty.right() + 1 - area.left() + line_.overhang, kPaintBudgetMs);
        if (!line_.done())
            slice_->start();
    } else {
        layOutUntil(std::numeric_limits<qreal>::infinity(), 0);
    }
    const QPointF at = origin(area);
    const qreal from = dirty.left() - at.x() - line_.overhang;
    const qreal to = dirty.right() + 1 - at.x() + line_.overhang;
    // Pieces are in order and do not overlap by more than the overhang, so the first one that
    // can reach the area is found by its right edge.
    auto it = std::lower_bound(line_.pieces.begin(), line_.pieces.end(), from,
                               [](const Piece& piece, qreal x) { return piece.right < x; });
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    for (; it != line_.pieces.end() && it->left <= to; ++it)
        painter.drawGlyphRun(at, it->run);
}

} // namespace common
