/*
 * Tests the lock that keeps one copy of a program per desktop session. acquire reports First for
 * the first holder of a name and AlreadyRunning for later ones, until the holder is destroyed;
 * different names do not collide. lockPathFor builds the lock's path in XDG_RUNTIME_DIR from the
 * session's display variables, and lockPathIn sets DISPLAY and WAYLAND_DISPLAY from a Session for
 * that call, std::nullopt standing for a variable left out.
 */
#include "platform/singleinstance.h"

#include "tests/support/environment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::SingleInstance;
using testing_support::ScopedVariable;

// The session as a desktop's environment gives it.
struct Session {
    std::optional<QByteArray> display;
    std::optional<QByteArray> wayland;
};

QString lockPathIn(const Session& session) {
    ScopedVariable display("DISPLAY", session.display);
    ScopedVariable wayland("WAYLAND_DISPLAY", session.wayland);
    return SingleInstance::lockPathFor(QStringLiteral("ombrix"));
}

TEST(SingleInstance, OneHolderPerSessionUntilItLetsGo) {
    auto first = std::make_unique<SingleInstance>(QStringLiteral("ombrix"));
    EXPECT_EQ(first->acquire(), SingleInstance::Result::First);

    SingleInstance again(QStringLiteral("ombrix"));
    EXPECT_EQ(again.acquire(), SingleInstance::Result::AlreadyRunning);
    // A refused acquire leaves the object holding nothing.
    EXPECT_FALSE(again.held());

    SingleInstance other(QStringLiteral("another"));
    EXPECT_EQ(other.acquire(), SingleInstance::Result::First);

    // Destroying the first holder releases the lock, so the refused object can now take it.
    first.reset();
    EXPECT_EQ(again.acquire(), SingleInstance::Result::First);
}

TEST(SingleInstance, TheLockIsTheDisplaysInTheUsersRuntimeFolder) {
    QTemporaryDir runtime;
    ScopedVariable folder("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // The reference path for display :0 under this runtime folder, which the cases below compare
    // against.
    const QString x0 = lockPathIn({":0", std::nullopt});
    EXPECT_TRUE(x0.startsWith(runtime.path() + QStringLiteral("/ombrix-"))) << x0.toStdString();

    const struct {
        const char* what;
        Session session;
        bool sameAsX0;
    } cases[] = {
        {"a screen of the display", {":0.1", std::nullopt}, true},
        {"the display through its socket", {"unix:0", std::nullopt}, true},
        {"another display", {":1", std::nullopt}, false},
        {"Wayland, with its Xwayland", {":0", "wayland-0"}, false},
        {"no display", {std::nullopt, std::nullopt}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lockPathIn(c.session) == x0, c.sameAsX0);
    }
    // With WAYLAND_DISPLAY set, DISPLAY makes no difference to the path.
    EXPECT_EQ(lockPathIn({":1", "wayland-0"}), lockPathIn({std::nullopt, "wayland-0"}));

    QTemporaryDir otherRuntime;
    ScopedVariable elsewhere("XDG_RUNTIME_DIR", otherRuntime.path().toUtf8());
    // A different runtime folder moves the lock with it.
    EXPECT_TRUE(lockPathIn({":0", std::nullopt}).startsWith(otherRuntime.path()));
}

} // namespace
