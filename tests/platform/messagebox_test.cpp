// The real message box with a text taller than the screen: bounded to the screen, the text
// scrolling, every button reachable.
#include "platform/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <vector>

namespace {

QString lines(int count) {
    QStringList all;
    for (int i = 1; i <= count; ++i)
        all << QStringLiteral("<tr><td>%1行目の天気</td></tr>").arg(i);
    return all.join(QStringLiteral("\r\n"));
}

TEST(RealMessageBox, ATextTallerThanTheScreenScrollsInABoxThatFitsWithItsButtonsReachable) {
    EXPECT_TRUE(platform::detail::fitsMessageBox(QStringLiteral("台風情報")));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        QString text;
        platform::MsgButtons buttons;
        QStringList captions;
    } cases[] = {
        {"400 lines", lines(400), platform::MsgButtons::Ok, {"OK"}},
        {"5000 lines", lines(5000), platform::MsgButtons::Ok, {"OK"}},
        {"one long line", QString(200000, QChar(u'雨')), platform::MsgButtons::OkCancel, {"OK", "キャンセル"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(platform::detail::fitsMessageBox(c.text));
        const std::unique_ptr<QDialog> box =
            platform::detail::scrollingMessageBox({c.text, platform::MsgIcon::None, QString(), c.buttons});
        box->show();
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(box->geometry())) << box->geometry().height();
        auto* text = box->findChild<QPlainTextEdit*>(QStringLiteral("text"));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->toPlainText(), QString(c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_GT(text->verticalScrollBar()->maximum(), 0);
        QStringList captions;
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            captions << button->text();
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(box->rect().contains(QRect(button->mapTo(box.get(), QPoint(0, 0)), button->size())));
        }
        captions.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(captions, expected);
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("OK"))
                button->click();
        EXPECT_EQ(box->result(), static_cast<int>(platform::MsgResult::Ok) + 1);
    }
}

// Texts of many pages, each longer than what Qt measures in place: paragraphs, tabs, CR LF, a
// word longer than any line, Japanese that breaks anywhere, and a mixture of them all.
std::vector<std::pair<const char*, QString>> longTexts() {
    QString mixture;
    const QString pieces[] = {u"雨"_qs,   u"晴れ "_qs,          QString(700, u'x'), u"\t"_qs,
                              u"\r\n"_qs, u"<td>東京</td> "_qs, u"\n\n"_qs};
    for (int i = 0; mixture.size() < 30000; ++i)
        mixture += pieces[(i * 7 + i / 3) % 7];
    return {
        {"lines", lines(1500)},
        {"one word longer than any line", QString(20000, QChar(u'x')) + u" 晴れ"_qs},
        {"Japanese", QString(12000, QChar(u'雨'))},
        {"a mixture ending in a line break", mixture + u"\n"_qs},
    };
}

// The box's measure of a text, taken line by line so that it can stop early, is the font
// metrics' own; stopped early it is no more than the whole.
TEST(RealMessageBox, LongTextsMeasureAsTheFontMetricsMeasureThem) {
    const QFont font = QApplication::font("QMessageBox");
    for (const auto& [name, text] : longTexts()) {
        for (const int width : {240, 700}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(width));
            const QSize whole =
                QFontMetrics(font)
                    .boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap | Qt::TextExpandTabs, text)
                    .size();
            EXPECT_EQ(platform::detail::wrappedTextSize(font, width, text), whole);
            const QSize early =
                platform::detail::wrappedTextSize(font, width, text, [](QSize part) { return part.height() > 300; });
            if (whole.height() > 300) {
                EXPECT_GT(early.height(), 300);
                EXPECT_LE(early.height(), whole.height());
                EXPECT_LE(early.width(), whole.width());
            } else {
                EXPECT_EQ(early, whole); // a word wider than the line stays on one: two lines in all
            }
        }
    }
}

// Long paragraphs are laid out before the box shows, not by its editor; every line stands where
// a plain editor of the same width puts it.
TEST(RealMessageBox, LongParagraphsWrapAsInAPlainEditor) {
    for (const auto& [name, text] : longTexts()) {
        SCOPED_TRACE(name);
        const std::unique_ptr<QDialog> box =
            platform::detail::scrollingMessageBox({text, platform::MsgIcon::None, QString(), platform::MsgButtons::Ok});
        box->show();
        QApplication::processEvents();
        auto* shown = box->findChild<QPlainTextEdit*>(QStringLiteral("text"));
        ASSERT_TRUE(shown);
        QPlainTextEdit plain;
        plain.setReadOnly(true);
        plain.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        plain.setVerticalScrollBarPolicy(shown->verticalScrollBarPolicy());
        plain.setPlainText(text);
        plain.resize(shown->size());
        plain.show();
        QApplication::processEvents();
        ASSERT_EQ(plain.viewport()->width(), shown->viewport()->width());
        ASSERT_EQ(plain.document()->blockCount(), shown->document()->blockCount());
        QTextBlock mine = shown->document()->firstBlock();
        for (QTextBlock theirs = plain.document()->firstBlock(); theirs.isValid();
             theirs = theirs.next(), mine = mine.next()) {
            shown->document()->documentLayout()->blockBoundingRect(mine);
            plain.document()->documentLayout()->blockBoundingRect(theirs);
            ASSERT_EQ(mine.layout()->lineCount(), theirs.layout()->lineCount()) << "paragraph " << theirs.blockNumber();
            for (int i = 0; i < theirs.layout()->lineCount(); ++i) {
                const QTextLine a = mine.layout()->lineAt(i);
                const QTextLine b = theirs.layout()->lineAt(i);
                ASSERT_EQ(std::make_pair(a.textStart(), a.textLength()), std::make_pair(b.textStart(), b.textLength()))
                    << "paragraph " << theirs.blockNumber() << " line " << i;
                ASSERT_EQ(a.position(), b.position());
            }
        }
    }
}

} // namespace
