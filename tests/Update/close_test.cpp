// update.exe closed by the user through the window manager: the process ends, and nothing is
// downloaded, written or started after the close.
#include "tests/Update/update_fixture.h"
#include "tests/support/x_server.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using update_testing::MakerWithPackage;

const QString kWindow = QStringLiteral("更新...");

struct UpdateClosed : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(desktop.isRunning()) << desktop.error().toStdString();
        update.setUp(maker.folder.path(), desktop.environment());
    }
    void start() { update.launch(); }
    QStringList packageRequests() const { return maker.sites->requests().filter(QStringLiteral("Ombrixup.exe")); }

    testing_support::PrivateDesktop desktop;
    MakerWithPackage maker;
    update_testing::UpdateExe update;
};

TEST_F(UpdateClosed, WhileWaitingForOmbrixItEndsAndNeverActs) {
    start();
    ASSERT_TRUE(desktop.closeWindow(kWindow));
    ASSERT_TRUE(update.waitForFinished(20000)) << "update.exe outlived its window";
    // What used to wake the hidden updater now finds nobody.
    maker.setExist(QStringLiteral("1"));
    EXPECT_TRUE(maker.sites->requests().isEmpty()) << maker.sites->requests().join(u'\n').toStdString();
    EXPECT_EQ(maker.exist(), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(maker.package()));
}

TEST_F(UpdateClosed, DuringTheDownloadItEndsWithoutThePackage) {
    // A package that trickles in for far longer than the test waits.
    maker.publishSigned(update_testing::PackageBytes(256 * 1024));
    maker.prefixMaker(QStringLiteral("__slow/20/"));
    maker.setExist(QStringLiteral("1"));
    start();
    // The window shows once the splash has gone; the download begins at the first poll.
    for (int i = 0; i < 400 && packageRequests().isEmpty(); ++i)
        update.waitForFinished(50);
    ASSERT_FALSE(packageRequests().isEmpty());
    ASSERT_TRUE(desktop.closeWindow(kWindow));
    ASSERT_TRUE(update.waitForFinished(20000)) << "update.exe outlived its window";
    EXPECT_EQ(maker.exist(), QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(maker.package()));
    EXPECT_EQ(packageRequests().size(), 1);
    // Nor a partial download under its temporary name.
    EXPECT_TRUE(
        QDir(maker.folder.path()).entryList({QStringLiteral(".Ombrixup*")}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
