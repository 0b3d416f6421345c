#include "ui_parts.h"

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

ClickLabel::ClickLabel(QWidget* parent, const QString& text) : common::ClickLabel(text, parent) {}

void ClickLabel::setTextRaise(int pixels) {
    raise_ = pixels;
    updateGeometry();
    update();
}

QSize ClickLabel::sizeHint() const {
    QSize size = QLabel::sizeHint();
    if (!text().isEmpty())
        size.rheight() -= raise_;
    return size;
}

void ClickLabel::paintEvent(QPaintEvent* event) {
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

void ClickLabel::layOutLine(const QString& shown, const QRect& area) {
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
    if (auto* clickable = qobject_cast<ClickLabel*>(label)) {
        const int designAscent = qRound(0.86 * QFontInfo(font).pixelSize());
        clickable->setTextRaise(std::max(0, QFontMetrics(font).ascent() - designAscent));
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
    // A light strip for the menu labels, which draw in the default text colour (the picture is
    // stretched to the window, so 26 of its 90 lines make the labels' 16 pixels).
    QLinearGradient strip(0, 0, 0, 26);
    strip.setColorAt(0, QColor(236, 240, 248));
    strip.setColorAt(1, QColor(196, 206, 224));
    p.fillRect(QRect(0, 0, 505, 26), strip);
    p.setPen(QColor(90, 110, 140));
    p.drawLine(0, 26, 505, 26);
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

QPixmap banner() {
    QPixmap pixmap = blank(168, 65);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 168, 0);
    g.setColorAt(0, QColor(224, 236, 255));
    g.setColorAt(1, Qt::white);
    p.fillRect(pixmap.rect(), g);
    drawSpiral(p, QPointF(30, 33), 24, QColor(150, 170, 220));
    return pixmap;
}

QPixmap underline() {
    QPixmap pixmap = blank(160, 33);
    QPainter p(&pixmap);
    QLinearGradient g(0, 0, 160, 0);
    g.setColorAt(0, QColor(96, 128, 224));
    g.setColorAt(1, QColor(96, 128, 224, 0));
    p.fillRect(QRect(0, 26, 160, 3), g);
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
