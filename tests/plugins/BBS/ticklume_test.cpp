// The new-style ticker window: its fetches and their timers, the menu labels, the forecast
// line, the position memory, the title ticker and the theme background.
#include "ticklume.h"
#include "ui_parts.h"

#include "board_fixture.h"
#include "core/sites.h"
#include "core/folders.h"
#include "tests/support/held_sites.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTimer>

using BBS::TickerList;
using platform::connectivity::INTERNET_CONNECTION_OFFLINE;

// Fixture for the new-style ticker window, built on the same BoardTest helpers as the classic
// board.
class TicklumeTest : public BoardTest {
protected:
    // Timer5 is left running because the first-fetch tests check that it is active with a 5000 ms
    // interval. Timer7 is not in the list; it starts only when the title ticker is turned on.
    std::unique_ptr<BBS::Ticklume> load() {
        auto board = std::make_unique<BBS::Ticklume>();
        board->Form_Load();
        // The tests drive the timers themselves.
        for (QTimer* t : {board->Timer1, board->Timer2, board->Timer3, board->Timer4, board->Timer6})
            t->stop();
        return board;
    }
};

// Opening fetches nothing: the waiting text shows and Timer5 is armed for 5 s. Its tick fetches
// "17" once through the T5 list, copies the line into Label11 and stops Timer5.
TEST_F(TicklumeTest, FirstFetchFiveSecondsAfterOpeningWhenOnline) {
    auto board = load();
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->tickerText(), "台風を調査中・・・");
    EXPECT_TRUE(board->Timer5->isActive());
    EXPECT_EQ(board->Timer5->interval(), 5000);
    EXPECT_EQ(pageRequests("17"), 0);

    board->Timer5_Timer();
    EXPECT_EQ(pageRequests("17"), 1);
    EXPECT_EQ(board->tickerText(), line("17", TickerList::T5));
    EXPECT_EQ(board->Label11->text(), board->tickerText());
    EXPECT_FALSE(board->Timer5->isActive());
    EXPECT_TRUE(messages.records.isEmpty());
}

// Offline at the first tick: no request, the waiting text stays, Timer5 stops anyway and no box
// appears.
TEST_F(TicklumeTest, OfflineAtTheFirstFetchFetchesNothingAndStops) {
    probe.value = INTERNET_CONNECTION_OFFLINE;
    auto board = load();
    board->Timer5_Timer();
    EXPECT_EQ(pageRequests("17"), 0);
    EXPECT_EQ(board->tickerText(), "台風を調査中・・・");
    EXPECT_FALSE(board->Timer5->isActive());
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(TicklumeTest, FailedFetchSaysSoKeepsTheTextAndTriesAgain) {
    struct Case {
        const char* what;
        QString number;
        QString typhoonBase; // empty: the sample site as it is
        int requests;
    };
    const Case cases[] = {
        {"page missing (404)", "99", {}, 1},
        {"server error (500)", "17", "__status/500/typhoon/", 1},
        {"no server", "17", "http://127.0.0.1:9/typhoon/", 0},
        {"not a typhoon number", "台風 23 号", {}, 0},
    };
    // The typhoon role's base in Sites.ini is read so that each case can point it elsewhere; the
    // good base is written back after the loop.
    const QString sitesIni = folder.file("\\Sites.ini");
    const QString role = common::sites::roleName(common::sites::Role::TyphoonInfo);
    const QString goodBase = ReadIniString("Sites", role, 256, sitesIni);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setIni("Typhoon", "Number", c.number);
        QString base = goodBase;
        if (!c.typhoonBase.isEmpty())
            base = c.typhoonBase.startsWith("http") ? c.typhoonBase : sites.httpAddress() + c.typhoonBase;
        ASSERT_EQ(WriteIniString("Sites", role, base, sitesIni), "1");
        sites.clearRequests();
        messages.records.clear();

        auto board = load();
        board->Timer5_Timer();
        ASSERT_EQ(messages.records.size(), 1);
        EXPECT_EQ(messages.records[0].text, "繋がらん");
        EXPECT_EQ(messages.records[0].title, "電光掲示板");
        EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::None);
        EXPECT_EQ(board->tickerText(), "台風を調査中・・・");
        EXPECT_TRUE(board->isVisible());
        EXPECT_TRUE(board->Timer5->isActive()); // the next tick tries again
        EXPECT_EQ(int(sites.requests().size()), c.requests);

        // "更新" after a failure: the waiting sign goes, the old text comes back.
        board->Label4_Click();
        // The update fails the same way: one more box, and the ticker shows the waiting text
        // again.
        EXPECT_EQ(messages.records.size(), 2);
        EXPECT_EQ(board->tickerText(), "台風を調査中・・・");
    }
    ASSERT_EQ(WriteIniString("Sites", role, goodBase, sitesIni), "1");
}

// ReenteringMessageBox runs whileOpen while the failure box is on screen. Setting the clock to
// 14:10:00 and ticking Timer3 makes the hourly fetch due, so the nested Timer5, Timer4 and update
// all have cause to fetch. Still only one box and one request appear, and Timer5 stays armed for
// the next try.
TEST_F(TicklumeTest, RetriesNeverStackMessageBoxes) {
    setIni("Typhoon", "Number", "99");
    testing_support::Installed<ReenteringMessageBox> box;
    auto board = load();
    clock.set(QDateTime(QDate(2003, 9, 12), QTime(14, 10, 0)));
    board->Timer3_Timer();
    box.whileOpen = [&] {
        // Timers and clicks that come while "繋がらん" is on screen.
        board->Timer5_Timer();
        board->Timer4_Timer();
        board->Label4_Click();
    };
    board->Timer5_Timer();
    EXPECT_EQ(box.records.size(), 1);
    EXPECT_EQ(pageRequests("99"), 1);
    EXPECT_TRUE(board->Timer5->isActive());
}

// Timer5 is stopped so that only the hourly path fetches. Timer4 does nothing while Timer3 has
// read the clock as "09:59". One second later Label6 shows "10:00", and Timer4 fetches once
// through T4, with Label5 reading "1".
TEST_F(TicklumeTest, HourlyRefreshAtMinuteTenWhenOnline) {
    auto board = load();
    board->Timer5->stop();
    board->Timer3_Timer();
    EXPECT_EQ(board->Label6->text(), "09:59");
    board->Timer4_Timer();
    EXPECT_EQ(pageRequests("17"), 0);

    clock.advance(1000);
    board->Timer3_Timer();
    EXPECT_EQ(board->Label6->text(), "10:00");
    board->Timer4_Timer();
    EXPECT_EQ(pageRequests("17"), 1);
    EXPECT_EQ(board->tickerText(), line("17", TickerList::T4));
    EXPECT_EQ(board->Label5->text(), "1");

    // Offline at the same reading, Timer4 makes no request and Label5 reads "0".
    probe.value = INTERNET_CONNECTION_OFFLINE;
    board->Timer4_Timer();
    EXPECT_EQ(pageRequests("17"), 1);
    EXPECT_EQ(board->Label5->text(), "0");

    // A minute later and online again, Timer4 still does not fetch, so being online is not enough
    // once the clock has moved past that reading.
    clock.advance(60 * 1000);
    probe.value = platform::connectivity::INTERNET_CONNECTION_LAN;
    board->Timer3_Timer();
    board->Timer4_Timer();
    EXPECT_EQ(pageRequests("17"), 1);
}

// Label10_Click opens the menu and Label4_Click updates. tickerTextChanged fires twice, first with
// the waiting sign and then with the Canonical line, and the menu's Label7 is hidden again.
TEST_F(TicklumeTest, UpdateShowsWaitThenTheLine) {
    auto board = load();
    QSignalSpy shown(board.get(), &BBS::Ticklume::tickerTextChanged);
    board->Label10_Click();
    board->Label4_Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0][0].toString(), "お待ち！");
    EXPECT_EQ(shown[1][0].toString(), line("17", TickerList::Canonical));
    EXPECT_FALSE(board->Label7->isVisible()); // the menu is hidden
    EXPECT_EQ(pageRequests("17"), 1);

    // The number is read afresh at each fetch; none stored means no typhoon and no request.
    setIni("Typhoon", "Number", "");
    board->Label4_Click();
    // Unlike the classic board, a missing number gives the no-typhoon text and no box.
    EXPECT_EQ(board->tickerText(), "台風が見つかりません");
    EXPECT_EQ(int(sites.requests().size()), 1);
    EXPECT_TRUE(messages.records.isEmpty());
}

// Label3_Click reads weather.txt into the ticker. When the file is missing it shows a warning box
// and leaves the text as it was.
TEST_F(TicklumeTest, ForecastLineFromWeatherTxt) {
    auto board = load();
    board->Label3_Click();
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, "データがありません");
    EXPECT_EQ(messages.records[0].title, "取得エラー");
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(board->tickerText(), "台風を調査中・・・");

    // The presence test wants the exact name.
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\Weather.txt"), "x\r\n"));
    // A file named Weather.txt does not count, so a second box appears.
    board->Label3_Click();
    EXPECT_EQ(messages.records.size(), 2);
    QFile::remove(folder.file("\\Weather.txt"));

    // The file is CP932. The \r and \r\n are dropped and the pieces are joined with nothing
    // between them.
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\weather.txt"),
                                            *platform::codepage::toCp932(QStringLiteral("晴れ , 曇り\r晴れ\r\n"))));
    board->Label3_Click();
    EXPECT_EQ(messages.records.size(), 2);
    EXPECT_EQ(board->tickerText(), "晴れ , 曇り晴れ");
}

// The forecast is 60 items long, so the line is wider than 40000 twips, and each Timer1 tick moves
// it 25 twips. At exactly -width it still moves; the tick after that restarts it at 8175 + 10.
TEST_F(TicklumeTest, LongLineScrollsToItsEndThenRestarts) {
    auto board = load();
    const QString item = QStringLiteral("北海道 , 晴れ時々曇り , ");
    ASSERT_TRUE(
        testing_support::writeBytes(folder.file("\\weather.txt"), *platform::codepage::toCp932(item.repeated(60))));
    // The position is set before the text arrives, to show that a new text keeps it.
    board->setTickerLeft(-30001);
    board->Label3_Click();
    EXPECT_EQ(board->tickerLeft(), -30001); // a new text does not move the line
    const int widthTwips = board->Label1->width() * 15;
    ASSERT_GT(widthTwips, 40000);

    board->Timer1_Timer();
    EXPECT_EQ(board->tickerLeft(), -30026);
    board->setTickerLeft(-widthTwips);
    board->Timer1_Timer();
    EXPECT_EQ(board->tickerLeft(), -widthTwips - 25);
    board->Timer1_Timer();
    EXPECT_EQ(board->tickerLeft(), 8175 + 10);
}

// Timer6 writes the window's place to Location in twips, 15 per pixel, even when the window has
// not moved. (50, 60) is stored as 750 and 900, and a new board opens back at (50, 60).
TEST_F(TicklumeTest, PositionRoundTripThroughLocation) {
    {
        auto board = load();
        const QPoint systemPlace = board->pos();
        board->Timer6_Timer();
        EXPECT_EQ(ini("Location", "Left"), QString::number(systemPlace.x() * 15));
        board->move(50, 60);
        board->Timer6_Timer();
        EXPECT_EQ(ini("Location", "Left"), "750");
        EXPECT_EQ(ini("Location", "Top"), "900");
    }
    auto again = load();
    EXPECT_EQ(again->pos(), QPoint(50, 60));
}

// Window 7 is in front. Label10 then Label7 arms Timer7, whose tick puts the ticker text in the
// front window's title. Closing by Label2 or by the Label8 cross hides the board, writes Show=0
// and gives window 7 its own title back, while window 8 keeps its own.
TEST_F(TicklumeTest, ClosingWritesShowZeroAndGivesTheTitleBack) {
    desktop.windows[7] = {QStringLiteral("メモ帳"), true};
    desktop.windows[8] = {QStringLiteral("電卓"), true};
    desktop.front = 7;
    for (bool byCross : {false, true}) {
        setIni("BBS", "Show", "1");
        auto board = load();
        board->Label10_Click();
        board->Label7_Click();
        EXPECT_TRUE(board->Timer7->isActive());
        board->Timer7_Timer();
        EXPECT_EQ(desktop.windows[7].title, "台風を調査中・・・");
        byCross ? board->Label8_Click() : board->Label2_Click();
        EXPECT_FALSE(board->isVisible());
        EXPECT_EQ(ini("BBS", "Show"), "0");
        EXPECT_EQ(desktop.windows[7].title, "メモ帳");
        EXPECT_EQ(desktop.windows[8].title, "電卓");
    }
}

// Closing is a user's choice: when Typhoon.ini refuses it, the board says so once. The
// position memory's refused writes say nothing.
TEST_F(TicklumeTest, ClosingThatCannotBeStoredSaysSoOnce) {
    // Typhoon.ini is replaced by a directory of the same name, so every write to it fails. The two
    // Timer6 writes stay silent and the close shows exactly one warning. The directory is removed
    // before the next pass.
    for (bool byCross : {false, true}) {
        SCOPED_TRACE(byCross ? "×" : "閉じる");
        ASSERT_TRUE(QFile::remove(settings::typhoonIni()) || !QFile::exists(settings::typhoonIni()));
        ASSERT_TRUE(QDir().mkpath(settings::typhoonIni()));
        messages.records.clear();
        auto board = load();
        board->move(board->pos() + QPoint(5, 5));
        board->Timer6_Timer();
        board->Timer6_Timer();
        EXPECT_TRUE(messages.records.isEmpty());
        byCross ? board->Label8_Click() : board->Label2_Click();
        ASSERT_EQ(messages.records.size(), 1);
        EXPECT_EQ(messages.records[0].text, u"設定を保存できませんでした");
        EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
        ASSERT_TRUE(QDir(settings::typhoonIni()).removeRecursively());
    }
}

TEST_F(TicklumeTest, TitleTickerFollowsCaptionedWindowsAndStopLeavesTheText) {
    desktop.windows[7] = {QStringLiteral("メモ帳"), true};
    desktop.windows[8] = {QStringLiteral("ボード"), false};
    desktop.windows[9] = {QStringLiteral("電卓"), true};
    auto board = load();
    board->Label7_Click();
    desktop.front = 7;
    board->Timer7_Timer();
    desktop.front = 8; // no caption: passed over
    board->Timer7_Timer();
    EXPECT_EQ(desktop.windows[7].title, "台風を調査中・・・");
    EXPECT_EQ(desktop.windows[8].title, "ボード");
    desktop.front = 9;
    board->Timer7_Timer();
    EXPECT_EQ(desktop.windows[7].title, "メモ帳");
    EXPECT_EQ(desktop.windows[9].title, "台風を調査中・・・");

    board->Label9_Click();
    EXPECT_FALSE(board->Timer7->isActive());
    EXPECT_EQ(desktop.windows[9].title, "台風を調査中・・・");
}

// Setting/Skin names a .tme file whose Design/BBSBG names a picture in the folder beside it that
// shares the theme's name. Only with UseSkin 1 and a picture that loads does Image1 show it at
// 40×8; otherwise it keeps the 505×90 design size.
TEST_F(TicklumeTest, ThemeBackgroundWhenTheThemeIsOn) {
    QDir(folder.path()).mkpath("Skin/Mine");
    QImage picture(40, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.path() + "/Skin/Mine/bbs.png"));
    const QString theme = folder.path() + "/Skin/Mine.tme";
    ASSERT_EQ(WriteIniString("Design", "BBSBG", "bbs.png", theme), "1");
    setIni("Setting", "Skin", theme);

    const QSize design(505, 90);
    struct Case {
        const char* useSkin;
        const char* picture;
        QSize shown;
    };
    const Case cases[] = {
        {"1", "bbs.png", QSize(40, 8)}, {"0", "bbs.png", design}, {"1", "", design}, {"1", "missing.png", design}};
    for (const Case& c : cases) {
        setIni("Setting", "UseSkin", c.useSkin);
        ASSERT_EQ(WriteIniString("Design", "BBSBG", c.picture, theme), "1");
        auto board = load();
        EXPECT_TRUE(board->isVisible());
        EXPECT_EQ(board->Image1->pixmap().size(), c.shown) << c.useSkin << " " << c.picture;
    }
}

// The ticker's timed fetches while the typhoon site holds its answer: the thread goes on
// (timers, posted events), a second tick meanwhile asks nothing, and the line is as before.
TEST_F(TicklumeTest, TimedFetchesLeaveTheThreadFreeWhileTheSiteWaits) {
    // Each case names its timer by member pointer, together with the list its fetch uses: Timer5
    // with T5, Timer4 with T4.
    const struct {
        const char* name;
        QTimer* BBS::Ticklume::*timer;
        TickerList list;
    } cases[] = {{"first fetch", &BBS::Ticklume::Timer5, TickerList::T5},
                 {"hourly", &BBS::Ticklume::Timer4, TickerList::T4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sites.clearRequests();
        auto board = load();
        board->Timer5->stop();
        // 13:10:00 and a Timer3 tick make Timer4's hourly fetch due, as in the hourly test.
        clock.set(QDateTime(QDate(2003, 9, 12), QTime(13, 10, 0)));
        board->Timer3_Timer();
        QTimer* timer = (*board).*c.timer;
        // runWhileHeld holds the site's answer while the first call fires the timer and the second
        // call runs meanwhile. It reports whether a timer fired and a posted event arrived, and
        // only one request may reach the site.
        const testing_support::HeldRun run = testing_support::runWhileHeld(
            sites, [&] { QMetaObject::invokeMethod(timer, "timeout"); },
            [&] { QMetaObject::invokeMethod(timer, "timeout"); });
        EXPECT_TRUE(run.timerFired);
        EXPECT_TRUE(run.postedDelivered);
        EXPECT_EQ(pageRequests("17"), 1);
        EXPECT_EQ(board->tickerText(), line("17", c.list));
        EXPECT_TRUE(messages.records.isEmpty());
    }
}

// Closed while the site holds the answer: when it comes, no line, no message box.
TEST_F(TicklumeTest, ClosedWhileTheSiteWaitsEndsQuietly) {
    auto board = load();
    board->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    // The cross is clicked while the answer is held. Once the answer comes and posted events are
    // sent, the board is hidden, with no new line and no box.
    const testing_support::HeldRun run = testing_support::runWhileHeld(
        sites, [&] { QMetaObject::invokeMethod(board->Timer5, "timeout"); }, [&] { board->Label8_Click(); });
    EXPECT_TRUE(run.timerFired);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(board->isVisible());
    EXPECT_EQ(board->tickerText(), "台風を調査中・・・");
    EXPECT_TRUE(messages.records.isEmpty());
}

// A close queued before the tick is seen during the first fetch's yield, so the tick asks nothing
// and shows no box. After processEvents the window is hidden and Timer5 is stopped rather than
// left to retry.
TEST_F(TicklumeTest, ClosedDuringTheFirstFetchsYieldItFetchesAndSaysNothing) {
    auto board = load();
    board->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
    QMetaObject::invokeMethod(
        board.get(), [&board] { board->close(); }, Qt::QueuedConnection);
    board->Timer5_Timer();
    EXPECT_EQ(pageRequests("17"), 0);
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_EQ(board->tickerText(), "台風を調査中・・・");
    QCoreApplication::processEvents(); // the close waited for the tick's end
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(board->Timer5->isActive());
}
