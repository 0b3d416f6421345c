// The connection flags: what a probe answers is what InternetGetConnectedState reports.
#include "platform/connectivity.h"
#include "platform/testing/connectivity.h"
#include "tests/support/installed.h"

#include <gtest/gtest.h>

using namespace platform::connectivity;

// While installed, FixedProbe answers in place of the real probe. The result is true only for a
// connection type without INTERNET_CONNECTION_OFFLINE, so LAN|OFFLINE and 0 both give false.
TEST(Connectivity, FlagsAndResultFollowTheProbe) {
    struct Case {
        quint32 flags;
        bool connected;
    };
    const Case cases[] = {
        {INTERNET_CONNECTION_LAN, true},
        {INTERNET_CONNECTION_MODEM, true},
        {INTERNET_CONNECTION_PROXY, true},
        {INTERNET_CONNECTION_OFFLINE, false},
        {INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_OFFLINE, false},
        {0, false},
    };
    testing_support::Installed<FixedProbe> probe;
    for (const Case& c : cases) {
        probe.value = c.flags;
        // Starting from 0xFFFF, which no case expects, proves that the flags are written even when
        // the probe answers 0.
        quint32 flags = 0xFFFF;
        EXPECT_EQ(InternetGetConnectedState(&flags, 0), c.connected) << c.flags;
        EXPECT_EQ(flags, c.flags);
    }
    // One probe call per InternetGetConnectedState call.
    EXPECT_EQ(probe.calls, int(std::size(cases)));
}

// The real probe reports only LAN or OFFLINE, and its result agrees with that flag.
TEST(Connectivity, RealProbeAnswersOnlineOrOffline) {
    quint32 flags = 0;
    const bool connected = InternetGetConnectedState(&flags, 0);
    EXPECT_TRUE(flags == INTERNET_CONNECTION_LAN || flags == INTERNET_CONNECTION_OFFLINE) << flags;
    EXPECT_EQ(connected, flags == INTERNET_CONNECTION_LAN);
}
