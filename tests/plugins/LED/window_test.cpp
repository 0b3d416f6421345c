// The window "台風LED": the page file written and shown, bad figures refused.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QFontMetricsF>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "platform/testing/messagebox.h"
#include "plugins/LED/led_window.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;
using testing_support::readBytes;

namespace {

// Fixture that loads the LED window in a fresh temporary program folder, with a recording message
// box installed so that refusals show up in messages.records and not as dialogs.
class GlimoraWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must be valid before load, because the page file the tests read is looked up
        // under it.
        ASSERT_TRUE(folder.isValid());
        window = Glimora::LED::load();
        ASSERT_TRUE(window);
        window->show();
    }
    void TearDown() override {
        // Closing and then delivering DeferredDelete events makes a window that deletes itself on
        // close go away before the folder and the message box are torn down.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Fills the boxes named Text1, Text2, … in the order of the list, so list index i lands in box
    // "Text(i+1)"; a missing box ends the test.
    void type(const QStringList& texts) {
        for (int i = 0; i < texts.size(); ++i) {
            auto* box = window->findChild<QLineEdit*>(u"Text%1"_s.arg(i + 1));
            ASSERT_TRUE(box);
            box->setText(texts[i]);
        }
    }
    // Clicking Command1 is what checks the figures and builds the page, so every test calls it
    // after type.
    void create() { QTest::mouseClick(window->findChild<QPushButton*>(u"Command1"_s), Qt::LeftButton); }
    Glimora::LedBrowser* browser() { return window->findChild<Glimora::LedBrowser*>(u"WebBrowser1"_s); }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    Glimora::LED* window = nullptr;
};

} // namespace

// Seven figures in box order. A good set must record no message, write a page that matches the
// golden file byte for byte, and move the view from about:blank to that file's path.
TEST_F(GlimoraWindow, BuildsThePageFileAndShowsIt) {
    EXPECT_EQ(window->windowTitle(), u"台風LED"_s);
    EXPECT_EQ(browser()->LocationURL(), u"about:blank"_s);

    type({u"16"_s, u"5"_s, u"9"_s, u"965"_s, u"35"_s, u"全域90km"_s, u"北東500km 南西300km"_s});
    create();

    EXPECT_TRUE(messages.records.isEmpty());
    const QString path = folder.file(u"\\Glimora.html"_s);
    EXPECT_EQ(readBytes(path), readBytes(QStringLiteral(GLIMORA_GOLDEN "/Glimora_965_35.html")));
    EXPECT_EQ(browser()->LocationURL(), path);
    EXPECT_TRUE(browser()->toPlainText().contains(u"台風 16号"_s));
    EXPECT_TRUE(browser()->toPlainText().contains(u"強風半径(15m/s以上) 北東500km 南西300km"_s));
}

// With pressure 70 and both optional boxes empty, the page must reach the view without its
// ideographic-space runs being collapsed.
TEST_F(GlimoraWindow, TheViewKeepsTheIdeographicSpacesAndOneAdvanceForEveryCell) {
    type({u"16"_s, u"5"_s, u"9"_s, u"965"_s, u"70"_s, QString(), QString()});
    create();
    ASSERT_TRUE(messages.records.isEmpty());
    // The run that puts "最大風速" over its digits reaches the view whole.
    EXPECT_TRUE(browser()->toPlainText().contains(u"━　　　　　　　　　 ━"_s))
        << browser()->toPlainText().toStdString();
    const QFontMetricsF cells(browser()->document()->defaultFont());
    // Every cell glyph must have the same horizontal advance as the ideographic space in the
    // view's default font, or the columns of the page would drift apart.
    const qreal advance = cells.horizontalAdvance(u'　');
    for (QChar cell : {u'神', u'■', u'□', u'━', u'０'})
        EXPECT_EQ(cells.horizontalAdvance(cell), advance) << QString(cell).toStdString();
}

// Each case spoils one box of an otherwise good set: an empty first box, "abc" and 40000 in the
// fourth, -40000 in the fifth, and an emoji in the seventh.
TEST_F(GlimoraWindow, BadFiguresAreRefusedAndLeaveFileAndViewAlone) {
    const QString path = folder.file(u"\\Glimora.html"_s);
    // The earlier page is written first, so any write by a refused click would show as changed
    // bytes.
    ASSERT_TRUE(testing_support::writeBytes(path, "earlier page\r\n"));
    const QStringList good = {u"16"_s, u"5"_s, u"9"_s, u"965"_s, u"35"_s, QString(), QString()};
    struct Case {
        int box;
        QString text;
    } cases[] = {{0, u""_s}, {3, u"abc"_s}, {3, u"40000"_s}, {4, u"-40000"_s}, {6, u"東300km 😀"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Records are cleared for each case, so the count of one belongs to this case alone.
        messages.records.clear();
        QStringList texts = good;
        texts[c.box] = c.text;
        type(texts);
        create();
        // A refusal gives exactly one message with no icon. It leaves the earlier file bytes and
        // the blank view untouched.
        ASSERT_EQ(messages.records.size(), 1);
        EXPECT_EQ(messages.records[0].text, u"正しく入力してください"_s);
        EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::None);
        EXPECT_EQ(readBytes(path), QByteArray("earlier page\r\n"));
        EXPECT_EQ(browser()->LocationURL(), u"about:blank"_s);
    }
}

// The link and the image both point at port 9 on the loopback address. The view must follow no
// link, inside or outside, and must return no resource for the image, yet still report the file as
// its location.
TEST(GlimoraBrowser, FollowsNoLinkAndFetchesNothing) {
    testing_support::TempProgramFolder folder;
    const QString path = folder.file(u"\\page.html"_s);
    ASSERT_TRUE(testing_support::writeBytes(
        path, "<a href=\"http://127.0.0.1:9/x\">link</a><img src=\"http://127.0.0.1:9/p.gif\">\r\n"));
    Glimora::LedBrowser browser;
    browser.Navigate(path);
    EXPECT_FALSE(browser.openLinks());
    EXPECT_FALSE(browser.openExternalLinks());
    EXPECT_FALSE(browser.loadResource(QTextDocument::ImageResource, QUrl(u"http://127.0.0.1:9/p.gif"_s)).isValid());
    EXPECT_EQ(browser.LocationURL(), path);
}
