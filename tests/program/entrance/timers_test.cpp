// The timers of the entrance and of the typhoon information window as the built windows hold
// them: interval, and whether each runs once the window is loaded.
#include "entrance_fixture.h"

#include "program/imagery/weather_images_page.h"
#include "program/shell/links_page.h"
#include "program/shell/settings_page.h"

#include "program/pagebase/entrance_widgets.h"
#include "program/typhoon/typhoon.h"

#include <QTest>
#include <QTimer>

using namespace Ombrix;
using entrance_testing::EntranceTest;

namespace {

// Holds a trace name, the timer, its expected interval in milliseconds and whether it is expected
// to be running.
struct TimerCase {
    const char* name;
    const QTimer* timer;
    int interval;
    bool running;
};

void expectTimers(const QList<TimerCase>& cases) {
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT_TRUE returns only from expectTimers, so a missing timer skips that case's checks
        // and stops the remaining cases, while the test itself goes on.
        ASSERT_TRUE(c.timer);
        EXPECT_EQ(c.timer->interval(), c.interval);
        EXPECT_EQ(c.timer->isActive(), c.running);
    }
}

class TimersTest : public EntranceTest {
protected:
    void SetUp() override {
        EntranceTest::SetUp();
        set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
    }
    // A Typhoon window opened by a test is closed before the base TearDown runs.
    void TearDown() override {
        if (Typhoon* w = Typhoon::loaded())
            w->close();
        EntranceTest::TearDown();
    }
};

// After the load, Timer2 and Timer9 run, and Timer10 and the four slide timers are stopped.
// Clicking Label77 then starts Timer7 alone.
TEST_F(TimersTest, EntranceTimersAfterItsLoad) {
    entrance* e = load();
    expectTimers({
        {"Timer2 enables 保存する", &e->settingsPage->Timer2, 1000, true},
        {"Timer9 the typhoon-number mirror", &e->Timer9, 2000, true},
        {"Timer10 dormant", &e->Timer10, 1000, false},
        {"Timer6 slide of 画像取得", &e->settingsPage->Timer6, 10, false},
        {"Timer7 slide of 台風情報", &e->settingsPage->Timer7, 10, false},
        {"Timer8 slide of 画面効果", &e->settingsPage->Timer8, 10, false},
        {"Timer17 slide of システム", &e->settingsPage->Timer17, 10, false},
    });

    // A chooser starts its own slide and no other.
    QTest::mouseClick(e->settingsPage->Label77, Qt::LeftButton);
    expectTimers({
        {"Timer6", &e->settingsPage->Timer6, 10, false},
        {"Timer7", &e->settingsPage->Timer7, 10, true},
        {"Timer8", &e->settingsPage->Timer8, 10, false},
        {"Timer17", &e->settingsPage->Timer17, 10, false},
    });
}

TEST_F(TimersTest, TyphoonWindowTimersWhenItLoads) {
    entrance* e = load();
    // Label1_Click(1) shows the settings page first, so that the click reaches L2.
    e->Label1_Click(1);
    QTest::mouseClick(e->settingsPage->L2, Qt::LeftButton); // "台風情報を見る"
    Typhoon* window = Typhoon::loaded();
    ASSERT_TRUE(window);
    // The Typhoon window's timers are found by object name. Timer2 runs at 10 ms, and Timer1 is
    // stopped at 1000 ms.
    expectTimers({
        {"Timer2 the one-shot loader", window->findChild<QTimer*>(QStringLiteral("Timer2")), 10, true},
        {"Timer1 the one-shot resize", window->findChild<QTimer*>(QStringLiteral("Timer1")), 1000, false},
    });
}

} // namespace
