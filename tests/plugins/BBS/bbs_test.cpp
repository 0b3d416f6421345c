// The plug-in's entry: the style decides the board, one window of each kind, the style
// window, and the library loaded through the plug-in host by the ProgID the host asks for.
#include "bbs.h"

#include "board_fixture.h"
#include "form1.h"
#include "instances.h"
#include "platform/pluginhost.h"
#include "setting.h"
#include "ticklume.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QFile>
#include <QRadioButton>

namespace {

// Collects top-level widgets by object name and skips hidden ones, so a window that is closed but
// not yet deleted is not counted.
QList<QWidget*> visibleWindows(const QString& name) {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            found << w;
    return found;
}

// Closes every visible top-level window, then delivers pending deferred deletions, so windows
// removed by deleteLater are gone before the next test looks for windows of the same name.
void closeAll() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class BBSTest : public BoardTest {
protected:
    // Windows close first, while the fixture's program folder and installed fakes still exist.
    void TearDown() override {
        closeAll();
        BoardTest::TearDown();
    }
    QString styleFile() const { return folder.file("\\BBSStyle.ini"); }
};

// The request count for typhoon 17 counts classic start-ups. With no style file the new board
// (Ticklume) opens and makes no request. Style "1" opens Form1, whose start-up makes one request,
// and a second call does not repeat it. Once that Form1 is closed, the next call builds a new one
// and the count reaches 2.
TEST_F(BBSTest, StyleDecidesTheBoardAndEachOpensOnce) {
    BBS::BBS plugin;
    plugin.main();
    ASSERT_EQ(visibleWindows("Ticklume").size(), 1);
    plugin.main(); // shown again, no second start-up
    EXPECT_EQ(visibleWindows("Ticklume").size(), 1);
    EXPECT_EQ(pageRequests("17"), 0);

    // WriteIniString returns "1" on success, as the fixture's setIni also expects.
    ASSERT_EQ(WriteIniString("BBS", "Style", "1", styleFile()), "1");
    plugin.main();
    EXPECT_EQ(visibleWindows("Form1").size(), 1);
    EXPECT_EQ(visibleWindows("Ticklume").size(), 1); // the other board stays
    plugin.main();
    EXPECT_EQ(visibleWindows("Form1").size(), 1);
    EXPECT_EQ(pageRequests("17"), 1);

    // A closed board starts afresh.
    visibleWindows("Form1").first()->close();
    plugin.main();
    EXPECT_EQ(pageRequests("17"), 2);
}

TEST_F(BBSTest, StyleWindowWritesWhatItShows) {
    // A fresh style window, with no style file present, checks Option1 and chooses "0".
    BBS::Setting* setting = BBS::showSetting();
    EXPECT_TRUE(setting->Option1->isChecked());
    EXPECT_EQ(setting->chosenStyle(), "0");
    setting->Label2_Click(); // Cancel
    EXPECT_FALSE(QFile::exists(styleFile()));

    setting = BBS::showSetting();
    setting->Label96_Click(); // OK untouched
    EXPECT_EQ(ReadIniString("BBS", "Style", 256, styleFile()), "0");

    ASSERT_EQ(WriteIniString("BBS", "Style", "01", styleFile()), "1");
    // Pending deletions run first, so the next showSetting builds a new window that reads the
    // file. While a style window is still open, showSetting hands back that same window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setting = BBS::showSetting();
    // The stored "01" counts as the classic style, so Option2 is checked, and OK then writes it
    // back as "1".
    EXPECT_TRUE(setting->Option2->isChecked());
    setting->Label96_Click();
    EXPECT_EQ(ReadIniString("BBS", "Style", 256, styleFile()), "1");

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setting = BBS::showSetting();
    // Checking Option1 from code changes chosenStyle at once, before OK writes anything.
    setting->Option1->setChecked(true);
    EXPECT_EQ(setting->chosenStyle(), "0");
    EXPECT_EQ(BBS::showSetting(), setting); // one style window
    setting->Label96_Click();
    EXPECT_EQ(ReadIniString("BBS", "Style", 256, styleFile()), "0");
}

// A style the store refuses is reported once, and the window still closes.
TEST_F(BBSTest, StyleThatCannotBeStoredSaysSo) {
    // A directory created at the style file's path makes writing that file fail.
    ASSERT_TRUE(QDir().mkpath(styleFile()));
    BBS::Setting* setting = BBS::showSetting();
    setting->Option2->setChecked(true);
    setting->Label96_Click();
    EXPECT_FALSE(setting->isVisible());
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"設定を保存できませんでした");
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
}

// Every timer of both boards as the opened windows hold it: interval and whether it runs.
TEST_F(BBSTest, TimersOfBothBoards) {
    struct Case {
        const char* name;
        int interval;
        bool running;
    };
    // Each pair ties a timer to its expected interval in milliseconds and its running state.
    // SCOPED_TRACE names the timer in any failure. Of the seven, only Timer7 starts stopped.
    BBS::Ticklume* ticker = BBS::showTicklume();
    const std::pair<QTimer*, Case> tickerTimers[] = {
        {ticker->Timer1, {"Timer1", 25, true}},    {ticker->Timer2, {"Timer2", 60000, true}},
        {ticker->Timer3, {"Timer3", 1000, true}},  {ticker->Timer4, {"Timer4", 500, true}},
        {ticker->Timer5, {"Timer5", 5000, true}},  {ticker->Timer6, {"Timer6", 10, true}},
        {ticker->Timer7, {"Timer7", 1000, false}},
    };
    for (const auto& [timer, c] : tickerTimers) {
        SCOPED_TRACE(std::string("Ticklume ") + c.name);
        EXPECT_EQ(timer->interval(), c.interval);
        EXPECT_EQ(timer->isActive(), c.running);
    }
    // On the classic board only Timer1 is checked: 10 ms, running.
    BBS::Form1* classic = BBS::showClassicBoard();
    EXPECT_EQ(classic->Timer1->interval(), 10);
    EXPECT_TRUE(classic->Timer1->isActive());
}

TEST_F(BBSTest, BoardsOpenTheStyleWindow) {
    BBS::Ticklume* board = BBS::showTicklume();
    // Label13 opens the style window. After Label8 and the pending deletions run, that window is
    // still shown.
    board->Label13_Click();
    ASSERT_EQ(visibleWindows("Setting").size(), 1);
    board->Label8_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(visibleWindows("Setting").size(), 1); // independent of the board
}

TEST_F(BBSTest, HostCreatesTheBoardByProgIdInAnyCase) {
    const QString library = folder.file("\\Ticklume.dll");
    // The built module is copied into the program folder before it is registered with the plug-in
    // host.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TICKLUME_MODULE_PATH), library));
    ASSERT_TRUE(platform::plugins::registerServer(library));
    QString error;
    auto object = platform::plugins::createObject("Project1.bbs", &error);
    ASSERT_TRUE(object) << error.toStdString();
    object->main();
    // Dropping the created object after main must leave its window shown.
    object.reset(); // the window outlives the object
    EXPECT_EQ(visibleWindows("Ticklume").size(), 1);
}

TEST_F(BBSTest, StyleWindowOptionsAreWhite) {
    BBS::Setting* setting = BBS::showSetting();
    // The window is rendered to an image. Each radio button is sampled 2 px left of its right edge
    // at half its height, and that pixel must be white.
    const QImage window = setting->grab().toImage();
    for (QRadioButton* option : {setting->Option1, setting->Option2}) {
        // Right of the caption, inside the button.
        const QPoint inside = option->geometry().topRight() + QPoint(-2, option->height() / 2);
        EXPECT_EQ(QColor(window.pixel(inside)), QColor(Qt::white)) << option->text().toStdString();
    }
    // Cancel closes the window without writing the style file.
    setting->Label2_Click();
}
