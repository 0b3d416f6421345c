// The tray window with a fake tray host and fake players: start-up, menu, farewell, clean-up.
#include "program/shell/entrancehooks.h"
#include "program/shell/frmmain.h"
#include "program/shell/menubitmap.h"
#include "program/shell/shell_logic.h"

#include "core/settings.h"
#include "platform/testing/clock.h"
#include "core/folders.h"
#include "platform/testing/mediaplayer.h"
#include "platform/testing/messagebox.h"
#include "platform/singleinstance.h"
#include "platform/testing/tray.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::FakeMediaPlayer;

namespace {

// A plain window stands in for the entrance; the calls are recorded in order.
class FakeEntrance : public Ombrix::EntranceHooks {
public:
    // Loaded once the first show has created the window.
    bool isLoaded() const override { return window_ != nullptr; }
    QWidget* window() const override { return window_.get(); }
    // Records "load" on the first call, which creates the window, and "show" on every later call.
    QWidget* show() override {
        calls << (window_ ? "show" : "load");
        if (!window_)
            window_ = std::make_unique<QWidget>();
        return window_.get();
    }
    void showEpp() override { calls << "epp"; }
    void showOnlyPage(int page) override { calls << QStringLiteral("page%1").arg(page); }
    void reloadTyphoonList() override { calls << "reload"; }

    std::unique_ptr<QWidget> window_;
    QStringList calls;
};

class FrmMainTest : public ::testing::Test {
protected:
    // Wires the fakes into parts before each test builds frmMain from them; startPlugin records
    // the ProgID and answers with pluginStarts.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        parts.tray = &tray;
        parts.MediaPlayer1 = &greeting;
        parts.MediaPlayer2 = &farewell;
        parts.entrance = &entrance;
        parts.startPlugin = [this](const QString& progId) {
            started << progId;
            return pluginStarts;
        };
    }
    // A file of the program folder, by its exact name.
    QString inFolder(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // Writes Typhoon.ini of the program folder as raw bytes, so a test controls CR LF and quotes
    // exactly.
    void writeIni(const QByteArray& text) { ASSERT_TRUE(testing_support::writeBytes(inFolder("Typhoon.ini"), text)); }
    QString ini(const QString& section, const QString& key) {
        // Reads back through the file that settings::typhoonIni names, the same one the window
        // uses.
        return ReadIniString(section, key, 256, settings::typhoonIni());
    }
    // Form_Load must succeed here; the refused-start test builds frmMain itself.
    std::unique_ptr<Ombrix::frmMain> load() {
        auto window = std::make_unique<Ombrix::frmMain>(parts);
        EXPECT_TRUE(window->Form_Load());
        return window;
    }

    testing_support::TempProgramFolder folder;
    // The manual clock fixes the hour by which the greeting is chosen.
    testing_support::Installed<platform::ManualClock> clock;
    platform::FakeTrayIcon tray;
    FakeMediaPlayer greeting;
    FakeMediaPlayer farewell;
    FakeEntrance entrance;
    QStringList started;
    // What the fake plug-in start reports; a test may set it false.
    bool pluginStarts = true;
    Ombrix::frmMainParts parts;
    testing_support::Installed<platform::RecordingMessageBox> messages;
};

TEST_F(FrmMainTest, GreetsWithTheSoundOfTheHour) {
    const struct {
        QTime time;
        const char* sound;
    } cases[] = {
        {QTime(3, 59, 59), "Night.mp3"},    {QTime(4, 0, 0), "Morning.mp3"},      {QTime(11, 59, 59), "Morning.mp3"},
        {QTime(12, 0, 0), "Afternoon.mp3"}, {QTime(16, 59, 59), "Afternoon.mp3"}, {QTime(17, 0, 0), "Evening.mp3"},
        {QTime(20, 59, 59), "Evening.mp3"}, {QTime(21, 0, 0), "Night.mp3"},       {QTime(0, 0, 0), "Night.mp3"},
    };
    // Boundaries traced: 3:59:59 is still night, 4:00 is morning until 11:59:59, noon is afternoon
    // until 16:59:59, 17:00 is evening until 20:59:59, and 21:00 through midnight is night.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        clock.set(QDateTime(QDate(2003, 8, 1), c.time));
        greeting.opened.clear();
        // A new window per pass, so the greeting is chosen again at the set time.
        auto window = load();
        ASSERT_EQ(greeting.opened.size(), 1);
        EXPECT_EQ(greeting.opened.first(), inFolder(QString::fromLatin1(c.sound)));
    }
}

// The icon and the menu pictures are the program's own PNGs: reading them must not load every
// picture plug-in of the toolkit into the tray program.
TEST_F(FrmMainTest, LoadsNoPicturePlugInForItsOwnPictures) {
    auto window = load();
    EXPECT_FALSE(window->windowIcon().isNull());
    // The process's memory map lists each mapped library; no path from the imageformats plug-in
    // folder may be among them. This reads a Linux proc file.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("/imageformats/"));
}

TEST_F(FrmMainTest, TrayTipCarriesTheTyphoonNumber) {
    // Number feeds both Label8 and the tray tip.
    writeIni("[Typhoon]\r\nNumber=16\r\n");
    auto window = load();
    EXPECT_EQ(window->Label8->text(), QStringLiteral("16"));
    EXPECT_EQ(tray.tip, QStringLiteral("Vortessa 2003 台風16号"));
    EXPECT_TRUE(tray.visible);
    EXPECT_FALSE(tray.icon.isNull());
    // At start only the tray icon shows; frmMain stays hidden.
    EXPECT_FALSE(window->isVisible());
}

// The icon the build stores as raw rows is the picture itself, transparency included.
TEST_F(FrmMainTest, TrayIconIsTheSuitesPicture) {
    auto window = load();
    // Both images are brought to one premultiplied format, so equality compares every pixel, alpha
    // included.
    const QImage shown = tray.icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage picture =
        QImage(QStringLiteral(":/shell/tray.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(shown, picture);
}

TEST_F(FrmMainTest, TrayTipWithoutNumberHasNothingBetween) {
    auto window = load();
    EXPECT_EQ(tray.tip, QStringLiteral("Vortessa 2003 台風号"));
}

TEST(TrayTip, CutToTheRecordsSixtyFourBytes) {
    // 18 bytes of prefix and 2 of "号" leave 43 for the number; a long value is cut, never
    // in the middle of a double-byte character.
    const QString tip = Ombrix::TrayTip(QString(60, QLatin1Char('9')));
    // Sixty nines are cut to 45: 18 + 45 = 63 bytes, the longest tip, and with no room left 号 is
    // dropped.
    EXPECT_EQ(tip, QStringLiteral("Vortessa 2003 台風") + QString(45, QLatin1Char('9')));
    // Forty-four ones and 号 need 46 bytes after the prefix against 45 allowed; a cut at 45 would
    // split 号, so the tip ends on the last 1.
    EXPECT_EQ(Ombrix::TrayTip(QString(44, QLatin1Char('1')) + QStringLiteral("号")).right(1), QStringLiteral("1"));
    // Double-byte numbers: 21 fit whole with "号" (62 bytes), 22 leave no room for it.
    const QString prefix = QStringLiteral("Vortessa 2003 台風");
    EXPECT_EQ(Ombrix::TrayTip(QString(21, QChar(0x4E00))), prefix + QString(21, QChar(0x4E00)) + QStringLiteral("号"));
    // Twenty-two double-byte characters are 44 bytes, past the 43 that leave room for 号, yet 18 +
    // 44 still fits within 63.
    EXPECT_EQ(Ombrix::TrayTip(QString(22, QChar(0x4E00))), prefix + QString(22, QChar(0x4E00)));
}

TEST_F(FrmMainTest, TickerStartsOnlyWhenShowReadsExactlyOne) {
    const struct {
        QByteArray stored;
        bool starts;
    } cases[] = {{"Show=1", true}, {"Show=0", false}, {"Show=", false}, {"Show=\" 1\"", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        writeIni("[BBS]\r\n" + c.stored + "\r\n");
        started.clear();
        auto window = load();
        // The ticker is the plug-in started by the ProgID Project1.bbs.
        EXPECT_EQ(started, c.starts ? QStringList{"Project1.bbs"} : QStringList{});
    }
}

TEST_F(FrmMainTest, SecondCopyIsRefusedAndTouchesNothing) {
    // Another copy of the session holds the lock.
    platform::SingleInstance first(QString::fromLatin1(Ombrix::kSingleInstanceName));
    ASSERT_EQ(first.acquire(), platform::SingleInstance::Result::First);
    writeIni("[BBS]\r\nShow=1\r\n");

    Ombrix::frmMain window(parts);
    // A refused start returns false before the tray icon, greeting or ticker are touched; the
    // warning is its only effect.
    EXPECT_FALSE(window.Form_Load());
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, QStringLiteral("既に起動しています"));
    EXPECT_EQ(messages.records[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(tray.shows, 0);
    EXPECT_TRUE(greeting.opened.isEmpty());
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(FrmMainTest, UpdatePackageRemovedByExactNameOnly) {
    // On a case-sensitive file system these are three separate files.
    for (const char* name : {"Ombrixup.exe", "ombrixup.exe", "OMBRIXUP.EXE"}) {
        QFile file(inFolder(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto window = load();
    EXPECT_TRUE(window->Timer5.isActive());
    // The removal waits for Timer5, 3000 ms after load.
    EXPECT_EQ(window->Timer5.interval(), 3000);
    window->Timer5_Timer();
    // Only the exact-case Ombrixup.exe is deleted.
    EXPECT_FALSE(QFile::exists(inFolder("Ombrixup.exe")));
    EXPECT_TRUE(QFile::exists(inFolder("ombrixup.exe")));
    EXPECT_TRUE(QFile::exists(inFolder("OMBRIXUP.EXE")));
    EXPECT_FALSE(window->Timer5.isActive());
    // After firing once the timer is stopped and its interval set to 0.
    EXPECT_EQ(window->Timer5.interval(), 0);
}

TEST_F(FrmMainTest, FarewellEndsTheProgramHoweverThePlayerBehaves) {
    const struct {
        const char* name;
        FakeMediaPlayer::Mode mode;
        bool useMenu;
    } cases[] = {
        {"double click, plays", FakeMediaPlayer::Mode::Plays, false},
        {"menu, plays", FakeMediaPlayer::Mode::Plays, true},
        {"double click, player fails", FakeMediaPlayer::Mode::FailsAtOnce, false},
        {"menu, never ends", FakeMediaPlayer::Mode::NeverEnds, true},
    };
    // A new player and window per case; MediaPlayer2 is swapped before load so the window uses
    // this player.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMediaPlayer player;
        player.mode = c.mode;
        parts.MediaPlayer2 = &player;
        auto window = load();
        window->FarewellWatchdog.setInterval(0); // the watchdog fires at the next turn of the loop
        QSignalSpy finished(window.get(), &Ombrix::frmMain::farewellFinished);

        // The farewell is reached by menu item 5 or by a double-click on the tray icon.
        if (c.useMenu)
            window->menu(5)->trigger();
        else
            tray.doubleClick();
        ASSERT_EQ(player.opened, QStringList{inFolder("Bye.mp3")});
        EXPECT_TRUE(tray.visible); // the icon stays while the farewell plays

        // Only a player that plays needs finish(); a failing one ends at once, and one that never
        // ends can only be ended by the watchdog.
        if (c.mode == FakeMediaPlayer::Mode::Plays)
            player.finish();
        QCoreApplication::processEvents();
        // Whichever way, farewellFinished comes once, the icon is hidden and the watchdog is
        // stopped.
        EXPECT_EQ(finished.count(), 1);
        EXPECT_FALSE(tray.visible);
        EXPECT_FALSE(window->FarewellWatchdog.isActive());
    }
}

TEST_F(FrmMainTest, MenuAndDoubleClickTogetherSayGoodbyeOnce) {
    auto window = load();
    QSignalSpy finished(window.get(), &Ombrix::frmMain::farewellFinished);
    window->menu(5)->trigger();
    tray.doubleClick();
    window->Form_MouseMove(Ombrix::WM_LBUTTONDBLCLK);
    // Three requests to leave in a row open Bye.mp3 only once.
    EXPECT_EQ(farewell.opened.size(), 1);
    farewell.finish();
    window->MediaPlayer2_PlaybackEnded(); // a late watchdog changes nothing
    EXPECT_EQ(finished.count(), 1);
    // The icon is hidden once only.
    EXPECT_EQ(tray.hides, 1);
}

TEST_F(FrmMainTest, TrayMouseMessages) {
    auto window = load();
    // None of these mouse messages starts the farewell or opens the menu.
    for (int ignored : {512, 513, 514, 517})
        window->Form_MouseMove(ignored);
    EXPECT_TRUE(farewell.opened.isEmpty());
    EXPECT_FALSE(window->operationMenu()->isVisible());

    // The tray host gets the menu too (StatusNotifier hosts open it themselves); a right press
    // reported by an XEmbed tray still opens it, once.
    EXPECT_EQ(tray.menu, window->operationMenu());
    tray.rightPress(QPoint(40, 50));
    EXPECT_TRUE(window->operationMenu()->isVisible());
    tray.rightPress(QPoint(90, 90));
    EXPECT_EQ(window->operationMenu()->pos(), QPoint(40, 50)) << "a menu already open stays where it opened";
    window->operationMenu()->close();

    // While frmMain is visible the icon's messages are not the tray's.
    window->show();
    window->Form_MouseMove(Ombrix::WM_LBUTTONDBLCLK);
    EXPECT_TRUE(farewell.opened.isEmpty());
}

TEST_F(FrmMainTest, MenuItemsAreDrawnPictures) {
    auto window = load();
    const QStringList captions = {"エントランス", "電光掲示板", "気象画像", "設定", "バージョン", "終了"};
    QList<QAction*> actions = window->operationMenu()->actions();
    // Six pictured items plus a hidden seventh.
    ASSERT_EQ(actions.size(), 7);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(actions[i]->text(), captions[i]);
        const QPixmap bitmap = Ombrix::MenuItemBitmap(actions[i]);
        ASSERT_FALSE(bitmap.isNull()) << i;
        // Each picture is 20 pixels high and at least 84 wide.
        EXPECT_EQ(bitmap.height(), 20);
        EXPECT_GE(bitmap.width(), 84);
    }
    EXPECT_EQ(actions[6]->text(), QStringLiteral("調査"));
    EXPECT_FALSE(actions[6]->isVisible());
    // The first item has its own background; the caption is written on each picture.
    const QImage first = Ombrix::MenuItemBitmap(actions[0]).toImage();
    const QImage second = Ombrix::MenuItemBitmap(actions[1]).toImage();
    EXPECT_NE(first.pixel(60, 1), second.pixel(60, 1));
    EXPECT_NE(Ombrix::MenuItemBitmap(actions[2]).toImage(), Ombrix::MenuItemBitmap(actions[3]).toImage());
}

TEST_F(FrmMainTest, TickerItemStartsTickerAndRemembersIt) {
    auto window = load();
    // A failed plug-in start still stores Show=1 and shows no message.
    pluginStarts = false; // no message either way
    window->menu(1)->trigger();
    EXPECT_EQ(started, QStringList{"Project1.bbs"});
    EXPECT_EQ(ini("BBS", "Show"), QStringLiteral("1"));
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(FrmMainTest, EntranceItemWithMemoryShowsSplashOnlyOnce) {
    // With Memory=1 the splash (epp) comes before the first load, and EntranceShowCount counts it
    // once.
    writeIni("[Setting]\r\nMemory=1\r\n");
    auto window = load();
    window->menu_Click(0);
    EXPECT_EQ(entrance.calls, (QStringList{"epp", "load"}));
    EXPECT_EQ(window->EntranceShowCount, 1);
    EXPECT_TRUE(entrance.window()->isVisible());

    entrance.calls.clear();
    window->menu_Click(0); // visible: nothing to do
    EXPECT_TRUE(entrance.calls.isEmpty());

    entrance.window()->hide();
    // Hidden again, the window is only shown: no second splash, and the count stays 1.
    window->menu_Click(0);
    EXPECT_EQ(entrance.calls, QStringList{"show"});
    EXPECT_EQ(window->EntranceShowCount, 1);
}

TEST_F(FrmMainTest, EntranceItemWithoutMemoryShowsSplashWhenNotLoaded) {
    writeIni("[Setting]\r\nMemory=0\r\n");
    auto window = load();
    window->menu_Click(0);
    // Without Memory the splash comes only while the entrance is not loaded; the second click just
    // shows it, even though it is visible, and the count stays 0.
    window->menu_Click(0);
    EXPECT_EQ(entrance.calls, (QStringList{"epp", "load", "show"}));
    EXPECT_EQ(window->EntranceShowCount, 0);
}

TEST_F(FrmMainTest, EntranceItemsBringTheWindowBackFromMinimised) {
    writeIni("[Setting]\r\nMemory=1\r\n");
    auto window = load();
    window->menu_Click(0);
    // Items 0, 2, 3 and 4 each restore a minimised entrance and leave it visible.
    for (int item : {0, 2, 3, 4}) {
        SCOPED_TRACE(item);
        entrance.window()->showMinimized();
        ASSERT_TRUE(entrance.window()->isMinimized());
        window->menu_Click(item);
        EXPECT_FALSE(entrance.window()->isMinimized());
        EXPECT_TRUE(entrance.window()->isVisible());
    }
}

TEST_F(FrmMainTest, PageItemsShowTheirPage) {
    auto window = load();
    window->menu_Click(2);
    window->menu_Click(3);
    window->menu_Click(4);
    // Item 2 loads and sets page 2; item 3 shows and then sets page 1; item 4 reloads the typhoon
    // list, shows, then sets page 4. In each case the page is set after the show.
    EXPECT_EQ(entrance.calls, (QStringList{"load", "page2", "show", "page1", "reload", "show", "page4"}));
}

} // namespace
