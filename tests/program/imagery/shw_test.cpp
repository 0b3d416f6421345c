// The translucent picture window: opacity, grow and shrink, arranging, the image menu and how
// every close ends the animation's following.
#include "program/imagery/cloud_animation_page.h"
#include "program/imagery/shw.h"
#include "program/pagebase/entrance_widgets.h"

#include "core/settings.h"

#include "platform/testing/messagebox.h"
#include "tests/support/case_name.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/x_server.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#ifdef OMBRIX_HAVE_XTEST
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include "x_pointer.h"
#endif

using namespace Qt::StringLiterals;
using Ombrix::Shw;

namespace {

// Closes every translucent window and any open menu a test left behind, then flushes deferred
// deletes so none reaches the next test. The recording message box stays installed for the whole
// test.
class ShwTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Shw*>(w) || qobject_cast<QMenu*>(w))
                w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A loaded window whose opacity settings are recorded from now on.
    Shw* recorded() {
        Shw* w = Ombrix::NewShw();
        QObject::connect(w, &Shw::opacitySet, w, [this](int v) { opacities.append(v); });
        return w;
    }
    // Calls tick until the timer stops and returns the number of ticks taken. It gives up after
    // 1000, so a timer that never stops ends the count instead of looping.
    static int runToStop(QTimer& timer, const std::function<void()>& tick) {
        int ticks = 0;
        while (timer.isActive() && ticks < 1000) {
            tick();
            ++ticks;
        }
        return ticks;
    }

    testing_support::Installed<platform::RecordingMessageBox> messages;
    QList<int> opacities;
};

TEST_F(ShwTest, OpacityFadesInAtTheFirstPaintAndOutOnClosing) {
    Shw* w = Ombrix::NewShw();
    // A new window starts at opacity 128, which the settings cases show is what 50 percent gives.
    // Recording starts only after this check.
    EXPECT_EQ(w->opacity(), 128);
    QObject::connect(w, &Shw::opacitySet, w, [this](int v) { opacities.append(v); });
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, testing_support::kExposeWaitMs));
    w->repaint();
    w->repaint();
    QCoreApplication::processEvents(); // the fade runs after the paint, not inside it
    // The fade-in climbs from 0 by 15 up to 120.
    EXPECT_EQ(opacities, QList<int>({0, 15, 30, 45, 60, 75, 90, 105, 120}));
    opacities.clear();
    w->close();
    // Closing steps down by 15 from 255 to 135.
    EXPECT_EQ(opacities, QList<int>({255, 240, 225, 210, 195, 180, 165, 150, 135}));
}

// text is typed into Text1, opacity is the expected result, and refused says whether the range
// message must appear.
struct SetCase {
    const char* name;
    QString text;
    int opacity; // -1: unchanged
    bool refused;
};

class ShwSetting : public ShwTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(ShwSetting, SetsPercentOrRefuses) {
    const SetCase& c = GetParam();
    Shw* w = Ombrix::NewShw();
    // Setting 10 percent first gives a known value other than the starting 128, so a refused entry
    // can be seen to leave it unchanged.
    w->Text1->setText(u"10"_s);
    w->Label3_Click();
    ASSERT_EQ(w->opacity(), 26); // 25.5, to the even neighbour
    w->Text1->setText(c.text);
    w->Label3_Click();
    EXPECT_EQ(w->opacity(), c.opacity < 0 ? 26 : c.opacity);
    // Values outside 0 to 100 show the range message once, with no title. Text that is no number
    // changes nothing and shows nothing.
    if (c.refused) {
        ASSERT_EQ(messages.records.size(), 1);
        EXPECT_EQ(messages.records[0].text, u"指定範囲は0-100です"_s);
        EXPECT_TRUE(messages.records[0].title.isEmpty());
    } else {
        EXPECT_TRUE(messages.records.isEmpty());
    }
}

// 50 percent is 127.5, which lands on 128, the even neighbour, and 100 percent gives 255.
INSTANTIATE_TEST_SUITE_P(Cases, ShwSetting,
                         ::testing::Values(SetCase{"Half", u"50"_s, 128, false}, SetCase{"Zero", u"0"_s, 0, false},
                                           SetCase{"Full", u"100"_s, 255, false}, SetCase{"Over", u"101"_s, -1, true},
                                           SetCase{"Below", u"-1"_s, -1, true},
                                           SetCase{"NoNumber", u"abc"_s, -1, false}),
                         testing_support::NameField());

TEST_F(ShwTest, GrowTakesTwelveStepsAndASecondClickRestartsThem) {
    Shw* w = Ombrix::NewShw();
    const int width = w->widthTwips(), height = w->heightTwips();
    w->Image2_Click();
    // Image2 grows the window by 100 twips each way per tick for 12 ticks, and Image1 keeps the
    // window's size.
    EXPECT_EQ(runToStop(w->Timer3, [w] { w->Timer3_Timer(); }), 12);
    EXPECT_EQ(w->widthTwips(), width + 1200);
    EXPECT_EQ(w->heightTwips(), height + 1200);
    EXPECT_EQ(w->Image1->size(), w->size());

    w->Image2_Click();
    for (int i = 0; i < 5; ++i)
        w->Timer3_Timer();
    // Clicking again after 5 ticks restarts the count, so the second run adds 500 plus a full
    // 1200, 1700 in all.
    w->Image2_Click();
    EXPECT_EQ(runToStop(w->Timer3, [w] { w->Timer3_Timer(); }), 12);
    EXPECT_EQ(w->widthTwips(), width + 1200 + 1700);
}

TEST_F(ShwTest, ShrinkStopsAtTheSizeThatStillHoldsItsButtons) {
    Shw* w = Ombrix::NewShw();
    w->Image3_Click();
    // Image3 shrinks the window by 100 twips per tick for 12 ticks.
    EXPECT_EQ(runToStop(w->Timer4, [w] { w->Timer4_Timer(); }), 12);
    EXPECT_EQ(w->widthTwips(), Shw::kWidth - 1200);

    // From 1000 by 700 the steps reach kMinWidth by kMinHeight early, and the window still holds
    // Image3.
    w->resizeTwips(1000, 700);
    w->Image3_Click();
    // 900 x 600, 840 x 500, 840 x 480; the step at that size stops.
    EXPECT_EQ(runToStop(w->Timer4, [w] { w->Timer4_Timer(); }), 4);
    EXPECT_EQ(w->widthTwips(), Shw::kMinWidth);
    EXPECT_EQ(w->heightTwips(), Shw::kMinHeight);
    EXPECT_TRUE(w->rect().contains(w->Image3->geometry()));
}

// left and top are the starting place and endLeft and endTop the resting place, all in twips.
struct ArrangeCase {
    const char* name;
    int left, top;
    int endLeft, endTop;
    int ticks; // the last one stops the timer
};

class ShwArrange : public ShwTest, public ::testing::WithParamInterface<ArrangeCase> {};

TEST_P(ShwArrange, SlidesTowardsTheTopLeftCornerAndStops) {
    const ArrangeCase& c = GetParam();
    Shw* w = Ombrix::NewShw();
    w->moveTwips(c.left, c.top);
    // The Correct item on the Form1 menu starts this window's arranging timer.
    Ombrix::form1()->Correct->trigger();
    ASSERT_TRUE(w->Timer1.isActive());
    EXPECT_EQ(runToStop(w->Timer1, [w] { w->Timer1_Timer(); }), c.ticks);
    EXPECT_EQ(w->leftTwips(), c.endLeft);
    EXPECT_EQ(w->topTwips(), c.endTop);
}

// A window on the left or top edge, or already past it, stays put and stops on its first tick. One
// inside ends at (-200,-100) after 7 ticks.
INSTANTIATE_TEST_SUITE_P(Cases, ShwArrange,
                         ::testing::Values(ArrangeCase{"Inside", 2000, 900, -200, -100, 7},
                                           ArrangeCase{"OnTheLeftEdge", 0, 900, 0, 900, 1},
                                           ArrangeCase{"OnTheTopEdge", 900, 0, 900, 0, 1},
                                           ArrangeCase{"Outside", -100, -100, -100, -100, 1}),
                         testing_support::NameField());

TEST_F(ShwTest, ArrangeGoesDiagonallyThenAlongTheEdge) {
    Shw* w = Ombrix::NewShw();
    w->moveTwips(2000, 900);
    // Timer1 is started directly so its ticks can be taken one at a time.
    w->Timer1.start();
    w->Timer1_Timer();
    w->Timer1_Timer();
    // Two ticks from (2000,900) move 500 twips on each axis to (1000,-100). Once the top is past
    // the edge, the next tick moves only left, by 300.
    EXPECT_EQ(QPoint(w->leftTwips(), w->topTwips()), QPoint(1000, -100));
    w->Timer1_Timer();
    EXPECT_EQ(QPoint(w->leftTwips(), w->topTwips()), QPoint(700, -100));
}

TEST_F(ShwTest, OwnSizeFitsTheWindowToThePictureAndAltAndEnterMaximiseAndRestore) {
    Shw* w = Ombrix::NewShw();
    w->show();
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(Qt::green);
    w->setPicture(picture);
    w->Check1->setChecked(true);
    // Narrower than the row of controls: the window keeps the row, so the box can be unticked.
    const int rowTwips = (w->Check1Caption->geometry().right() + 1) * 15;
    // The 100 by 80 picture is 1500 by 1200 twips, narrower than the row, so the width comes from
    // the row and the height from the picture.
    EXPECT_EQ(QSize(w->widthTwips(), w->heightTwips()), QSize(rowTwips, 1200));
    EXPECT_TRUE(w->rect().contains(w->Check1->geometry()));
    // With own size ticked the picture is shown unscaled; unticking turns scaling back on without
    // resizing the window.
    EXPECT_FALSE(w->Image1->hasScaledContents());
    w->Check1->setChecked(false);
    EXPECT_TRUE(w->Image1->hasScaledContents());
    EXPECT_EQ(QSize(w->widthTwips(), w->heightTwips()), QSize(rowTwips, 1200));
    w->setPicture(picture.scaled(600, 450));
    w->Check1->setChecked(true);
    // 600 by 450 pixels is wider than the row and gives exactly 9000 by 6750 twips.
    EXPECT_EQ(QSize(w->widthTwips(), w->heightTwips()), QSize(9000, 6750));
    w->Check1->setChecked(false);

    // Alt maximises the window and disables the grow and shrink images; Return restores the window
    // and enables both again.
    QTest::keyClick(w->Text1, Qt::Key_Alt);
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(w->Image2->isEnabled());
    EXPECT_FALSE(w->Image3->isEnabled());
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(w->Image2->isEnabled());
    EXPECT_TRUE(w->Image3->isEnabled());
}

TEST_F(ShwTest, TheMenuOfTheOlderWindowLoadsIntoTheNewerOne) {
    testing_support::TempProgramFolder folder;
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    Shw* older = Ombrix::NewShw();
    Shw* newer = Ombrix::NewShw();
    older->show();
    newer->show();
    // A right press on the older window opens Form1's popup menu, while the Form1 window itself
    // stays hidden.
    older->Image1_MouseDown(Qt::RightButton, older->mapToGlobal(QPoint(10, 10)));
    Ombrix::Form1* menu = Ombrix::form1();
    EXPECT_TRUE(menu->menu->isVisible());
    EXPECT_FALSE(menu->isVisible());
    // A menu choice loads into the newest window, not the one whose menu was used.
    menu->wind->trigger();
    EXPECT_FALSE(newer->picture().isNull());
    EXPECT_TRUE(older->picture().isNull());

    // A picture that cannot be had empties the window's picture.
    menu->ShowStormForecastImage();
    EXPECT_FALSE(newer->picture().isNull());
    // Pointing the tv site at an address that answers 404 makes the next choice fail, which leaves
    // the newer window with an empty picture.
    ASSERT_EQ(
        WriteIniString(u"Sites"_s, u"tv"_s, sites.httpAddress() + u"__status/404/tv/"_s, folder.file(u"\\Sites.ini"_s)),
        u"1"_s);
    menu->week2->trigger();
    EXPECT_TRUE(newer->picture().isNull());
}

TEST_F(ShwTest, AnyCloseEndsTheFollowingAndTheNextCurrentWindowIsNew) {
    Ombrix::CloudAnimationPage page;
    page.ShwFollowsAnimation = true;
    QPointer<Shw> w = Ombrix::NewShw();
    w->show();
    EXPECT_EQ(Ombrix::CurrentShw(), w.data());
    // As the window manager closes it.
    QCloseEvent close;
    // A close event from outside ends the following and unloads the window, and CurrentShw then
    // makes a different window.
    QApplication::sendEvent(w, &close);
    EXPECT_FALSE(page.ShwFollowsAnimation);
    EXPECT_EQ(Ombrix::LoadedShw(), nullptr);
    Shw* next = Ombrix::CurrentShw();
    EXPECT_NE(next, w.data());

    page.ShwFollowsAnimation = true;
    next->show();
    // A double click on Image1 also closes the window and ends the following again.
    QTest::mouseDClick(next->Image1, Qt::LeftButton);
    EXPECT_FALSE(page.ShwFollowsAnimation);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#ifdef OMBRIX_HAVE_XTEST
// Under a window manager, a press that started its move at once gave the pointer to the
// window manager, and the second click of a double click never reached the window.
TEST(ShwOnScreen, ADoubleClickClosesTheWindowAndADragMovesItUnderAWindowManager) {
    if (testing_support::ranInPrivateX(true))
        return;
    XPointer pointer;

    QPointer<Shw> dragged = Ombrix::NewShw();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dragged, testing_support::kExposeWaitMs));
    QTest::qWait(200);
    const QPoint before = dragged->pos();
    const QPoint grip = dragged->Image1->mapToGlobal(dragged->Image1->rect().center());
    pointer.moveTo(grip);
    // After the press come three moves. The window must then travel more than 100 pixels in
    // Manhattan length and still be shown.
    pointer.press();
    pointer.moveTo(grip + QPoint(20, 10));
    pointer.moveTo(grip + QPoint(100, 60));
    pointer.moveTo(grip + QPoint(120, 70));
    pointer.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return (dragged->pos() - before).manhattanLength() > 100; }, 10000))
        << "moved from " << before.x() << "," << before.y() << " to " << dragged->pos().x() << ","
        << dragged->pos().y();
    EXPECT_TRUE(dragged->isVisible());
    dragged->close();

    QPointer<Shw> closed = Ombrix::NewShw();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(closed, testing_support::kExposeWaitMs));
    QTest::qWait(200);
    const QPoint at = closed->Image1->mapToGlobal(closed->Image1->rect().center());
    pointer.moveTo(at);
    // Two clicks in a row at the picture's centre must close the window: it is deleted or hidden
    // within ten seconds.
    pointer.click();
    pointer.click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull() || !closed->isVisible(); }, 10000));
}
#endif

} // namespace
