// The swap guard puts the real service back when an assertion ends a test early: a failing
// test must not leave a double behind for the tests after it.
#include "platform/testing/clock.h"
#include "platform/testing/connectivity.h"
#include "platform/testing/foreground.h"
#include "platform/testing/launcher.h"
#include "platform/testing/messagebox.h"

#include "tests/support/installed.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Outlive the failing bodies, so a guard that did not restore leaves a live double behind to be
// found, not a dangling one.
platform::ManualClock manualClock;
platform::foreground::FakeDesktop fakeDesktop;
platform::connectivity::FixedProbe fixedProbe;
platform::RecordingMessageBox recorder;
platform::RecordingProcessLauncher launcher;

void failWhileSwapped() {
    testing_support::ScopedInstall clock(&manualClock);
    testing_support::ScopedInstall desktop(&fakeDesktop);
    testing_support::ScopedInstall probe(&fixedProbe);
    testing_support::ScopedInstall messages(&recorder);
    testing_support::ScopedInstall processes(&launcher);
    EXPECT_EQ(&platform::clock(), &manualClock);
    EXPECT_EQ(&platform::foreground::desktop(), &fakeDesktop);
    ASSERT_TRUE(false) << "the body fails";
}

const void* clockSeenInside = nullptr;

void failWithAnInstalledDouble() {
    testing_support::Installed<platform::ManualClock> clock;
    clockSeenInside = &platform::clock();
    EXPECT_EQ(clockSeenInside, &clock);
    FAIL() << "the body fails";
}

TEST(SwapGuard, PutsTheRealServicesBackWhenTheBodyFails) {
    EXPECT_FATAL_FAILURE(failWhileSwapped(), "the body fails");

    EXPECT_NE(&platform::clock(), &manualClock);
    EXPECT_NE(&platform::foreground::desktop(), &fakeDesktop);
    quint32 flags = 0;
    platform::connectivity::InternetGetConnectedState(&flags);
    EXPECT_EQ(fixedProbe.calls, 0);
    // The real launcher starts the program; the double would only have recorded it.
    EXPECT_TRUE(platform::startProcess(QStringLiteral("/bin/true")));
    EXPECT_TRUE(launcher.starts.isEmpty());
    // The real sink writes to the message log when one is set; the double would have recorded.
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("messages.log"));
    qputenv("OMBRIX_MESSAGE_LOG", QFile::encodeName(log));
    platform::messageBox(QStringLiteral("後"));
    qunsetenv("OMBRIX_MESSAGE_LOG");
    EXPECT_TRUE(recorder.records.isEmpty());
    EXPECT_TRUE(QFile::exists(log));
}

TEST(SwapGuard, AnInstalledDoubleIsGoneWithItsFailingScope) {
    EXPECT_FATAL_FAILURE(failWithAnInstalledDouble(), "the body fails");
    ASSERT_NE(clockSeenInside, nullptr);
    EXPECT_NE(&platform::clock(), clockSeenInside);
}

} // namespace
