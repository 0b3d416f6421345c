// The boards' labels draw their text from a layout they keep; it must land on exactly the
// pixels a QLabel would give (raised by the label's text raise): same baseline, colour and
// extent, nothing cut.
#include "ui_parts.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage rendered(QWidget& widget, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 20, 30));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A QLabel taller by the raise, of which the top rows are cut off: the text where a QLabel
// would draw it, moved up by the raise.
QImage qlabelReference(const BBS::ClickLabel& label, int raise) {
    QLabel reference(label.text());
    reference.setTextFormat(Qt::PlainText);
    reference.setFont(label.font());
    reference.setPalette(label.palette());
    reference.setAlignment(label.alignment());
    reference.resize(label.width(), label.height() + raise);
    return rendered(reference, reference.size()).copy(0, raise, label.width(), label.height());
}

int inkRows(const QImage& image) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(10, 20, 30)) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST(ClickLabelText, DrawnWhereAQLabelDrawsIt) {
    struct Case {
        const char* what;
        QString text;
        QFont font;
        QColor colour;
        QSize fixedSize; // empty: sized to the text
        bool raised = true;
    };
    const QString bulletin =
        QStringLiteral("台風17号台風17号 N,25度10分E,131度40分進行方向、速さ北西20km/h中心気圧950hPa");
    const Case cases[] = {
        {"ticker", QStringLiteral("台風を調査中・・・"), BBS::boardFont(20.25), BBS::vbColor(0x00FF00), {}},
        {"ticker with a bulletin", bulletin, BBS::boardFont(20.25), BBS::vbColor(0x00FF00), {}},
        {"classic ticker", bulletin, BBS::boardFont(20.25), QColor(), {}},
        {"menu label", QStringLiteral("各地の天気を表示"), BBS::boardFont(12), QColor(), {}},
        {"close cross", QStringLiteral("×"), BBS::boardFont(15.75), BBS::vbColor(0xFF8080), {}},
        {"classic title bar label", QStringLiteral("終了"), BBS::boardFont(12), QColor(), QSize(41, 17)},
        {"italic heading",
         QStringLiteral("Style"),
         BBS::namedFont(QStringLiteral("Tahoma"), 27.75, true),
         BBS::vbColor(0xFFC0C0),
         {}},
        {"not raised", QStringLiteral("メニュー"), BBS::boardFont(12), QColor(), {}, false},
        {"tab and carriage return", QStringLiteral("晴れ\tくもり\r雨"), BBS::boardFont(20.25), QColor(), {}},
        {"two lines", QStringLiteral("晴れ\nくもり"), BBS::boardFont(12), QColor(), {}},
        {"two lines, not raised", QStringLiteral("晴れ\nくもり"), BBS::boardFont(12), QColor(), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BBS::ClickLabel label(nullptr, c.text);
        BBS::makeAutoSizeLabel(&label, c.font, c.colour);
        if (!c.raised)
            label.setTextRaise(0);
        if (!c.fixedSize.isEmpty())
            label.resize(c.fixedSize);
        const int raise = label.QLabel::sizeHint().height() - label.sizeHint().height();
        const QImage drawn = rendered(label, label.size());
        const QImage expected = qlabelReference(label, raise);
        EXPECT_GT(inkRows(expected), 0);
        EXPECT_TRUE(drawn == expected) << "differs from a QLabel's drawing (raise " << raise << ")";
    }
}

// A long bulletin is drawn piece by piece, only where the strip shows it: every part the strip
// shows must still match a QLabel's drawing, at the seams between pieces too.
TEST(ClickLabelText, LongLineMatchesAQLabelWhereverTheStripShowsIt) {
    // Laid out in parts when it can be cut, whole when tab stops tie it together.
    for (const QString& gap : {QString(), QStringLiteral("\t")}) {
        SCOPED_TRACE(gap.isEmpty() ? "in parts" : "whole, with tabs");
        QString line;
        for (int i = 0; line.size() < 6000; ++i)
            line += QStringLiteral("台風%1号N,25度10分E,131度40分中心気圧950hPa").arg(i) + gap +
                    QStringLiteral("最大風速45m/s（ＡＶ）AV ");
        // A child, as on the board: a window would be kept within the screen.
        QWidget strip;
        BBS::ClickLabel& label = *new BBS::ClickLabel(&strip, line);
        BBS::makeAutoSizeLabel(&label, BBS::boardFont(20.25), BBS::vbColor(0x00FF00));
        QLabel reference(line);
        reference.setTextFormat(Qt::PlainText);
        reference.setFont(label.font());
        reference.setPalette(label.palette());
        const QSize referenceSize = reference.sizeHint();
        const int raise = referenceSize.height() - label.sizeHint().height();

        // The strip shows its start at once, before the rest of the line is laid out.
        const int shown = 545;
        const auto drawnStrip = [&](int left, int width) {
            QImage drawn(width, label.height(), QImage::Format_ARGB32_Premultiplied);
            drawn.fill(QColor(10, 20, 30));
            label.render(&drawn, QPoint(), QRegion(left, 0, width, label.height()), QWidget::DrawChildren);
            return drawn;
        };
        const QImage start = drawnStrip(0, shown);
        // Laid out between turns of the event loop, then sized as a QLabel sizes itself.
        while (!label.lineLaidOut())
            QCoreApplication::processEvents();
        EXPECT_EQ(label.width(), referenceSize.width());
        EXPECT_EQ(label.height(), referenceSize.height() - raise);
        ASSERT_GT(label.width(), 50000);
        reference.resize(label.width(), label.height() + raise);
        EXPECT_TRUE(start == drawnStrip(0, shown)) << "the start drawn early differs";

        // Strips of the ticker's width stepping across many seams, the middle and the very end.
        QList<int> lefts;
        for (int left = 0; left < 6000; left += 97)
            lefts << left;
        lefts << label.width() / 2 + 3 << label.width() - shown;
        for (int left : lefts) {
            SCOPED_TRACE(left);
            const QImage drawn = drawnStrip(left, shown);
            QImage expected(shown, label.height(), QImage::Format_ARGB32_Premultiplied);
            expected.fill(QColor(10, 20, 30));
            reference.render(&expected, QPoint(), QRegion(left, raise, shown, label.height()), QWidget::DrawChildren);
            EXPECT_GT(inkRows(expected), 0);
            ASSERT_TRUE(drawn == expected) << "differs from a QLabel's drawing";
        }
    }
}
