// The frame: tabs and their pages, titles and side effects, the status hints, closing and
// minimising, and the tray menu's items that reach the entrance.
#include "entrance_fixture.h"

#include "program/pagebase/entrance_widgets.h"
#include "program/shell/frmmain.h"
#include "program/typhoon/regional_forecast.h"

#include "platform/testing/mediaplayer.h"
#include "platform/pluginhost.h"
#include "platform/testing/tray.h"

#include <QComboBox>
#include <QStatusBar>

using namespace Ombrix;
using entrance_testing::EntranceTest;

namespace {

// Writes typhoon number 16 before any load. The close tab later puts this value back into the tray
// label.
class FrameTest : public EntranceTest {
protected:
    void SetUp() override {
        EntranceTest::SetUp();
        set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    }
    // A page whose tab branch is counted and fails when told to, put in place of page `k`.
    struct StandInPage : EntrancePage {
        using EntrancePage::EntrancePage;
        // The comma operator counts the run first and then answers succeeds.
        bool tabBranch() override { return ++runs, succeeds; }
        int runs = 0;
        bool succeeds = true;
    };
    // Puts the page at key k of Frame1, hidden until its tab shows it. succeeds=false makes its
    // tab branch report failure.
    static StandInPage* standInPage(entrance* e, int k, bool succeeds = true) {
        auto* page = new StandInPage(e);
        page->succeeds = succeeds;
        page->hide();
        e->Frame1.insert(k, page);
        return page;
    }
    static QWidget* standIn(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->property("standIn").toBool() && w->objectName() == name)
                return w;
        return nullptr;
    }
};

TEST_F(FrameTest, TabsShowTheirPageAndTitle) {
    entrance* e = load();
    const int& weatherBranch = standInPage(e, 2)->runs;
    const int& animationBranch = standInPage(e, 7)->runs;
    const int& questionsBranch = standInPage(e, 8)->runs;
    const int& updateBranch = standInPage(e, 5)->runs;
    const struct {
        int tab;
        int page;
        const char* title;
    } cases[] = {
        {1, 1, "Vortessa 2003 - 設定"},
        {3, 2, "Vortessa 2003 - 気象画像"},
        {4, 5, "Vortessa 2003 - アップデート"},
        {5, 4, "Vortessa 2003 - バージョン"},
        {6, 3, "Vortessa 2003 - リンク"},
        {12, 7, "Vortessa 2003 - 雲画像のアニメ"},
        {14, 8, "Vortessa 2003 - レポート Q & A"},
        {0, 0, "Vortessa 2003 - エントランス"},
        {7, 0, "Vortessa 2003 - エントランス"}, // a caption inside a page does nothing
    };
    // Before any click the title carries no page name.
    EXPECT_EQ(e->Label58->text(), QStringLiteral("Vortessa 2003"));
    for (const auto& c : cases) {
        // Tab and page numbers differ: tab 4 shows page 5 and tab 5 shows page 4. Tab 7 is a
        // caption and leaves the page as it was.
        e->Label1_Click(c.tab);
        EXPECT_EQ(e->visiblePage(), c.page) << c.tab;
        EXPECT_EQ(e->Label58->text(), QString::fromUtf8(c.title)) << c.tab;
    }
    EXPECT_EQ(weatherBranch, 1);
    EXPECT_EQ(animationBranch, 1);
    EXPECT_EQ(questionsBranch, 1);
    EXPECT_EQ(updateBranch, 1);
    EXPECT_FALSE(e->updatePage->Label36->isEnabled());
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(FrameTest, AFailingBranchKeepsThePageAndSaysSo) {
    entrance* e = load();
    // A failing branch still switches to page 2 but shows one warning.
    standInPage(e, 2, false);
    e->Label1_Click(3);
    EXPECT_EQ(e->visiblePage(), 2);
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, QStringLiteral("起動エラーが発生しました"));
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
}

TEST_F(FrameTest, TickerTabStartsTheTickerWithoutLeavingThePage) {
    entrance* e = load();
    e->Label1_Click(5);
    // Tab 2 starts the ticker plug-in. Unregistered, it gives one warning and leaves BBS/Show
    // unwritten.
    e->Label1_Click(2); // not registered yet
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, QStringLiteral("起動エラーが発生しました"));
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
    EXPECT_TRUE(get(QStringLiteral("BBS"), QStringLiteral("Show")).isEmpty());

    ASSERT_TRUE(platform::plugins::registerServer(QStringLiteral(TICKER_STAND_IN)));
    // Once registered, the ticker window opens and BBS/Show becomes "1". The page and title stay
    // on the version page chosen by tab 5.
    e->Label1_Click(2);
    EXPECT_EQ(messages.records.size(), 1);
    EXPECT_NE(standIn(QStringLiteral("Project1.BBS")), nullptr);
    EXPECT_EQ(get(QStringLiteral("BBS"), QStringLiteral("Show")), QStringLiteral("1"));
    EXPECT_EQ(e->visiblePage(), 4);
    EXPECT_EQ(e->Label58->text(), QStringLiteral("Vortessa 2003 - バージョン"));

    e->Label1_Click(11);
    EXPECT_NE(standIn(QStringLiteral("Project1.streamcls")), nullptr);
    EXPECT_EQ(e->Label58->text(), QStringLiteral("Vortessa 2003 - ストリーミング"));
    EXPECT_EQ(messages.records.size(), 1);
}

TEST_F(FrameTest, StatusHints) {
    entrance* e = load();
    e->Label1_MouseMove(4);
    EXPECT_EQ(e->StatusBar1->currentMessage(), QStringLiteral("ソフトウェアを最新のバージョンにアップデートします"));
    // Tabs 9 and 14 have empty hints, so moving over them keeps the earlier message.
    e->Label1_MouseMove(9);
    e->Label1_MouseMove(14);
    EXPECT_EQ(e->StatusBar1->currentMessage(), QStringLiteral("ソフトウェアを最新のバージョンにアップデートします"));
    e->Label1_MouseMove(6);
    EXPECT_EQ(e->StatusBar1->currentMessage(), QStringLiteral("台風関連のリンクです"));
}

TEST_F(FrameTest, CloseTabUnloadsWhileTheClosePictureOnlyHidesWithMemory) {
    set(QStringLiteral("Setting"), QStringLiteral("Memory"), QStringLiteral("1"));
    // Built with entranceWindow() instead of load(), so window stays null and TearDown relies on
    // unloadEntrance.
    entrance* e = entranceWindow();
    e->show();
    // With Memory=1 the close picture only hides the window, and the entrance stays loaded.
    e->Image60_Click();
    EXPECT_TRUE(entranceLoaded());
    EXPECT_FALSE(e->isVisible());

    trayNumber.setText(QStringLiteral("2"));
    // The close tab unloads even with Memory=1 and writes the stored number 16 back over the tray
    // label's "2".
    e->Label1_Click(9);
    EXPECT_FALSE(entranceLoaded());
    EXPECT_EQ(trayNumber.text(), QStringLiteral("16"));

    set(QStringLiteral("Setting"), QStringLiteral("Memory"), QStringLiteral("0"));
    // With Memory=0 the close picture unloads as well.
    entranceWindow()->Image60_Click();
    EXPECT_FALSE(entranceLoaded());
}

TEST_F(FrameTest, ArrowFollowsTheLeftMenu) {
    entrance* e = load();
    e->PointArrowAt(e->Label47);
    // The arrow label is moved to the same height as the menu label it points at.
    EXPECT_EQ(e->Label103->y(), e->Label47->y());
    e->Image65_Click();
    EXPECT_TRUE(e->windowState() & Qt::WindowMinimized);
}

TEST_F(FrameTest, RegionsSlideOutOfTheLeftBarAndBack) {
    entrance* e = load();
    ASSERT_NE(e->Frame5, nullptr);
    EXPECT_TRUE(e->Frame5->isHidden());
    Q_EMIT e->Label44->clicked();
    EXPECT_FALSE(e->Frame5->isHidden());
    EXPECT_TRUE(e->Frame5->Timer12.isActive());
    // Limited to 1000 ticks, so a timer that never stops fails the test instead of hanging it.
    for (int tick = 0; tick < 1000 && e->Frame5->Timer12.isActive(); ++tick)
        e->Frame5->Timer12_Timer();
    EXPECT_EQ(e->Frame5->widthTwips(), Frame5::kOpenWidth);
    Q_EMIT e->Image22->clicked();
    // A click on the left bar starts the closing timer.
    EXPECT_TRUE(e->Frame5->Timer13.isActive());
}

class TrayMenuTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The tray window is built from fakes. Its last part answers true for every string it is
        // given.
        tray = std::make_unique<frmMain>(
            frmMainParts{&icon, &greeting, &farewell, &access, [](const QString&) { return true; }});
    }
    void TearDown() override {
        // The tray is destroyed before the base TearDown unloads the entrance it may reach.
        tray.reset();
        FrameTest::TearDown();
    }
    platform::FakeTrayIcon icon;
    platform::FakeMediaPlayer greeting, farewell;
    EntranceAccess access;
    std::unique_ptr<frmMain> tray;
};

TEST_F(TrayMenuTest, EntranceShowsTheSplashOnlyBeforeALoad) {
    set(QStringLiteral("Setting"), QStringLiteral("Memory"), QStringLiteral("1"));
    // The weather item loads the entrance without the splash; hidden again, it stays loaded.
    tray->menu_Click(2);
    // Menu item 2 loads the entrance on the weather page. With Memory=1 the close picture then
    // only hides it.
    ASSERT_TRUE(entranceLoaded());
    EXPECT_EQ(loadedEntrance()->visiblePage(), 2);
    loadedEntrance()->Image60_Click();
    ASSERT_FALSE(loadedEntrance()->isVisible());

    // Item 0 shows the entrance that is already loaded, so epp stays unloaded.
    tray->menu_Click(0);
    EXPECT_FALSE(eppLoaded());
    EXPECT_TRUE(loadedEntrance()->isVisible());
}

TEST_F(TrayMenuTest, ItemsReachTheirPagesAndRestoreFromMinimised) {
    // Each line of the list file becomes one entry of the settings page's combo box.
    writeLines(QStringLiteral("Ombrixlist.lst"), {QStringLiteral("台風 21 号 発生")});
    tray->menu_Click(3);
    entrance* e = loadedEntrance();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->visiblePage(), 1);
    EXPECT_EQ(e->settingsPage->Combo1->count(), 1);
    EXPECT_EQ(e->settingsPage->Combo1->itemText(0), QStringLiteral("台風 21 号 発生"));
    EXPECT_EQ(e->Label58->text(), QStringLiteral("Vortessa 2003"));

    // The window is minimised first. Item 4 must then restore and show it as well as switch the
    // page.
    e->Image65_Click();
    tray->menu_Click(4);
    EXPECT_EQ(e->visiblePage(), 4);
    EXPECT_FALSE(e->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(e->isVisible());
}

} // namespace
