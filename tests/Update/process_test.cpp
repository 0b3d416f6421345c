// update.exe as a real process against the loopback maker, with the package built here.
#include "tests/Update/update_fixture.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using update_testing::MakerWithPackage;

struct UpdateProcess : ::testing::Test {
    // The package, its signature and the size file built by make_sample_package go into the
    // maker's Up folder, and the maker takes the matching public key. update.exe runs on the
    // offscreen platform, so no display is needed.
    UpdateProcess() {
        const QString sample = QStringLiteral(UPDATE_SAMPLE_WWW "/maker/Up/");
        for (const QString name : {"Ombrixup.exe", "Ombrixup.exe.sig", "fsize.php"})
            QFile::copy(sample + name, maker.up(name));
        QFile key(QStringLiteral(UPDATE_SAMPLE_WWW "/PublicKey.txt"));
        EXPECT_TRUE(key.open(QIODevice::ReadOnly));
        maker.setPublicKey(QString::fromLatin1(key.readAll()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        update.setUp(maker.folder.path(), env);
    }
    void start() { update.launch(); }
    // The sample package writes this file beside itself, so its presence shows the package really
    // ran.
    QString marker() const { return maker.folder.file(QStringLiteral("\\package-ran.txt")); }

    MakerWithPackage maker;
    update_testing::UpdateExe update;
};

TEST_F(UpdateProcess, DownloadsVerifiesAndStartsThePackage) {
    maker.setExist(QStringLiteral("1"));
    start();
    ASSERT_TRUE(update.waitForFinished(60000));
    EXPECT_EQ(update.exitCode(), 0);
    EXPECT_EQ(testing_support::readBytes(maker.package()),
              testing_support::readBytes(QStringLiteral(UPDATE_SAMPLE_WWW "/maker/Up/Ombrixup.exe")));
    EXPECT_TRUE(QFileInfo(maker.package()).isExecutable());
    EXPECT_EQ(maker.exist(), QStringLiteral("2"));
    // The package runs detached; give it a moment to leave its marker.
    for (int i = 0; i < 100 && !QFile::exists(marker()); ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(marker()));
}

TEST_F(UpdateProcess, ExistTwoAtStartEndsWithoutARequest) {
    maker.setExist(QStringLiteral("2"));
    start();
    ASSERT_TRUE(update.waitForFinished(30000));
    EXPECT_TRUE(maker.sites->requests().isEmpty());
    EXPECT_FALSE(QFile::exists(maker.package()));
}

TEST_F(UpdateProcess, WithoutExistItKeepsPollingUntilAValueArrives) {
    start();
    // Still running after four seconds means it is polling rather than having ended.
    EXPECT_FALSE(update.waitForFinished(4000)); // splash and more than one poll
    maker.setExist(QStringLiteral("2"));
    EXPECT_TRUE(update.waitForFinished(30000));
    EXPECT_FALSE(QFile::exists(maker.package()));
}

TEST_F(UpdateProcess, ABadSignatureStartsNothing) {
    // A 64-byte signature of 'x' replaces the real one, so verification fails.
    testing_support::writeBytes(maker.up(QStringLiteral("Ombrixup.exe.sig")), QByteArray(64, 'x'));
    maker.setExist(QStringLiteral("1"));
    start();
    ASSERT_TRUE(update.waitForFinished(60000));
    EXPECT_FALSE(QFile::exists(maker.package()));
    EXPECT_EQ(maker.exist(), QStringLiteral("1"));
    // The pause gives a wrongly started package time to write its marker before the check.
    QThread::msleep(300);
    EXPECT_FALSE(QFile::exists(marker()));
}

} // namespace
