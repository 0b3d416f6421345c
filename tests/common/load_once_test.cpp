// Windows that load on first reference: one window until it goes, the same one while its load
// runs, a fresh one after it went.
#include "common/load_once.h"

#include <QApplication>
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

} // namespace
