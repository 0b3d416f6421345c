// The tray icon's double click, on the signals Qt's tray icon gives: StatusNotifier hosts send
// only single activations, the XEmbed tray a press (single) per click and a double click of its
// own. No tray host runs here; the activations are emitted on the icon as Qt would.
#include "platform/tray.h"
#include "platform/testing/clock.h"

#include "tests/support/installed.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

using Reason = QSystemTrayIcon::ActivationReason;

constexpr int kIntervalMs = 400;

struct Step {
    qint64 afterMs; // since the previous step
    Reason reason;
};

// Plays `steps` on a real QtTrayIcon and counts the double clicks it reports.
int doubleClicks(const std::vector<Step>& steps) {
    testing_support::Installed<platform::ManualClock> clock;
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(kIntervalMs);
    platform::QtTrayIcon tray;
    int count = 0;
    QObject::connect(&tray, &platform::TrayIcon::doubleClicked, [&] { ++count; });
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    if (!icon)
        return -1;
    for (const Step& step : steps) {
        clock.advance(step.afterMs);
        Q_EMIT icon->activated(step.reason);
    }
    return count;
}

TEST(TrayDoubleClick, SingleActivationsPairWithinTheDesktopsInterval) {
    const Reason single = QSystemTrayIcon::Trigger;
    const Reason twice = QSystemTrayIcon::DoubleClick;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int expected;
    };
    const Case cases[] = {
        {"one click", {{0, single}}, 0},
        {"two clicks within the interval", {{0, single}, {kIntervalMs, single}}, 1},
        {"two clicks just too far apart", {{0, single}, {kIntervalMs + 1, single}}, 0},
        {"three quick clicks are one double click", {{0, single}, {100, single}, {100, single}}, 1},
        {"four quick clicks are two", {{0, single}, {100, single}, {100, single}, {100, single}}, 2},
        {"a late click starts a new pair", {{0, single}, {1000, single}, {100, single}}, 1},
        {"the right button does not pair", {{0, single}, {100, QSystemTrayIcon::Context}, {100, single}}, 1},
        // XEmbed: a press per click and the host's own double click with the second press.
        {"a double click on the XEmbed tray", {{0, single}, {100, single}, {0, twice}}, 1},
        {"the host's double click before the second press", {{0, single}, {100, twice}, {0, single}}, 1},
        {"later double clicks on the XEmbed tray",
         {{0, single}, {100, single}, {0, twice}, {2000, single}, {100, single}, {0, twice}},
         2},
        {"quick clicks after the host showed it reports double clicks",
         {{0, twice}, {2000, single}, {100, single}, {100, single}},
         1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doubleClicks(c.steps), c.expected) << c.what;
}

TEST(TrayDoubleClick, IntervalIsTheDesktopsSetting) {
    testing_support::Installed<platform::ManualClock> clock;
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(700);
    platform::ActivationPairing pairing;
    EXPECT_FALSE(pairing.single());
    clock.advance(650);
    EXPECT_TRUE(pairing.single());
}

} // namespace
