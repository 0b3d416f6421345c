// setup.exe closed by the user through the window manager: its pages are tool windows, which
// the application's last-window rule does not count, and the process ends all the same.
#include "setup_fixture.h"

#include "tests/support/x_server.h"

#include <QProcess>

using namespace setup_testing;

namespace {

class SetupClosed : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        ASSERT_TRUE(desktop.isRunning()) << desktop.error().toStdString();
        setup.setProcessEnvironment(desktop.environment());
        setup.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    void TearDown() override {
        if (setup.state() != QProcess::NotRunning) {
            setup.kill();
            setup.waitForFinished(10000);
        }
        SetupTest::TearDown();
    }

    testing_support::PrivateDesktop desktop;
    QProcess setup;
};

TEST_F(SetupClosed, TheStartPageClosedEndsSetup) {
    setup.start(QStringLiteral(SETUP_INSTALLER_DIR "/setup.exe"), {});
    ASSERT_TRUE(setup.waitForStarted(10000));
    ASSERT_TRUE(desktop.closeWindow(QStringLiteral("Startup you!")));
    EXPECT_TRUE(setup.waitForFinished(20000)) << "setup.exe outlived its page";
    EXPECT_EQ(setup.exitStatus(), QProcess::NormalExit);
}

} // namespace
