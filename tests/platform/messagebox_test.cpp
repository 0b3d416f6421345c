// The real message box with a text taller than the screen: bounded to the screen, the text
// scrolling, every button reachable.
#include "platform/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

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

} // namespace
