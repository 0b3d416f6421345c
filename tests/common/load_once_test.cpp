// Windows that load on first reference: one window until it goes, the same one while its load
// runs, a fresh one after it went.
#include "common/load_once.h"

#include "core/clock.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Probe : QWidget {
    int loads = 0;
};

TEST(LoadOnce, LoadsOnceAndAgainAfterItWent) {
    int created = 0;
    common::LoadOnce<Probe>* self = nullptr;
    Probe* seenDuringLoad = nullptr;
    common::LoadOnce<Probe> once(
        [&] {
            ++created;
            return new Probe;
        },
        [&](Probe& w) {
            ++w.loads;
            seenDuringLoad = self->load(); // a reference while loading
        });
    self = &once;

    EXPECT_EQ(once.loaded(), nullptr);
    Probe* first = once.load();
    EXPECT_EQ(seenDuringLoad, first);
    EXPECT_EQ(once.load(), first);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(first->loads, 1);

    once.unload();
    EXPECT_FALSE(once.isLoaded());
    Probe* second = once.load();
    EXPECT_EQ(created, 2);
    delete second; // a window that goes by itself is forgotten too
    EXPECT_EQ(once.loaded(), nullptr);
}

TEST(LoadOnce, UnloadRunsTheWindowsOwnUnload) {
    common::LoadOnce<Probe>* self = nullptr;
    int unloads = 0;
    common::LoadOnce<Probe> once([] { return new Probe; }, {},
                                 [&](Probe& w) {
                                     ++unloads;
                                     self->forget(&w);
                                     w.deleteLater();
                                 });
    self = &once;
    once.load();
    once.unload();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(once.loaded(), nullptr);
    once.unload(); // nothing loaded: nothing runs
    EXPECT_EQ(unloads, 1);
}

// A window closed while its load pauses: the pause ends at once and the load's later pauses
// do not wait either; the close takes effect once the load has left.
TEST(LoadOnce, AWindowClosedDuringItsLoadEndsTheLoadsPauses) {
    bool stuck = false;
    int pausesEnded = 0;
    common::LoadOnce<Probe> once([] { return new Probe; },
                                 [&](Probe& w) {
                                     w.show();
                                     QTimer::singleShot(0, &w, [&w] { w.close(); });
                                     // Only a pause that was not ended lets this fire.
                                     QTimer watchdog;
                                     watchdog.setSingleShot(true);
                                     QObject::connect(&watchdog, &QTimer::timeout, [&] { stuck = true; });
                                     watchdog.start(10000);
                                     for (int i = 0; i < 2; ++i) {
                                         platform::pause(30000);
                                         ++pausesEnded;
                                     }
                                 });
    const double pacing = platform::pacingFactor();
    platform::setPacingFactor(1);
    Probe* window = once.load();
    platform::setPacingFactor(pacing);
    EXPECT_EQ(pausesEnded, 2);
    EXPECT_FALSE(stuck);
    EXPECT_FALSE(window->isVisible());
    delete window;
}

} // namespace
