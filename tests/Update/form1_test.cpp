// Form1 in-process against the loopback maker: the count, the bar and the percentage, the
// speed, the verification and every failure that must leave no package and start nothing.
#include "tests/Update/update_fixture.h"

#include "Update/form1.h"
#include "Update/signature.h"
#include "platform/testing/launcher.h"
#include "tests/support/case_name.h"
#include "tests/support/installed.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testing_support::Installed;
using update_testing::MakerWithPackage;
using update_testing::PackageBytes;

// The colour is read from the style sheet, so checks compare whole strings such as "color:
// #000000;".
QString colourOf(const QLabel* label) {
    return label->styleSheet();
}

// Each test gets its own loopback maker, a recording launcher in place of real starts, and a form
// whose endProgram only counts, so ending is observable without leaving the test.
struct UpdateRun : ::testing::Test {
    UpdateRun() {
        form.endProgram = [this] { ++ended; };
    }
    MakerWithPackage maker;
    Installed<platform::RecordingProcessLauncher> launcher;
    Update::Form1 form;
    int ended = 0;
};

// 307200 bytes make 300 reads of one kilobyte, even when served in 16-byte pieces. 307201 bytes
// need a 301st read and show "301 KB/300 KB" while the bar stays at 300.
TEST_F(UpdateRun, CountsOneKilobytePerReadWhateverPiecesArrive) {
    const struct {
        int bytes;
        const char* prefix;
        const char* count;
        int bar;
    } cases[] = {
        {307200, "", "ダウンロードしています 300 KB/300 KB 完了", 300},
        {307200, "__slow/0/", "ダウンロードしています 300 KB/300 KB 完了", 300}, // 16-byte pieces
        {307201, "", "ダウンロードしています 301 KB/300 KB 完了", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QByteArray package = PackageBytes(c.bytes);
        // The published 300, not the byte count, gives the "/300 KB" and the bar's 300, as the
        // third case shows.
        maker.publish(package, maker.key.sign(package), 300);
        maker.prefixMaker(QString::fromLatin1(c.prefix));
        maker.setExist(QStringLiteral("1"));
        // The timer is started only so the test can see the download stop it; the tick is called
        // directly and has finished the whole download by the time it returns.
        form.Timer1.setInterval(1000);
        form.Timer1.start();
        form.Timer1_Timer();

        EXPECT_EQ(form.Label8->text(), QString::fromUtf8(c.count));
        EXPECT_EQ(form.ProgressBar1->value(), c.bar);
        EXPECT_EQ(form.Label9->text(), QStringLiteral("100%"));
        EXPECT_EQ(testing_support::readBytes(maker.package()), package);
        EXPECT_TRUE(QFileInfo(maker.package()).isExecutable());
        // A successful download turns the maker's exist value from 1 to 2.
        EXPECT_EQ(maker.exist(), QStringLiteral("2"));
        EXPECT_EQ(colourOf(form.Label7), QStringLiteral("color: #000000;"));
        EXPECT_EQ(colourOf(form.Label6), QStringLiteral("color: #808080;"));
        EXPECT_FALSE(form.Timer1.isActive());
        EXPECT_TRUE(form.Timer2.isActive());
        EXPECT_FALSE(form.Timer3.isActive() || form.Timer4.isActive());
        // Stopping the start timer keeps each case from launching the package, and the next case
        // then starts from the same state.
        form.Timer2.stop();
    }
    // Only files of the program's own: no temporary is left beside the package.
    EXPECT_EQ(QDir(maker.folder.path()).entryList({QStringLiteral("*Ombrixup*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Ombrixup.exe")});
}

TEST_F(UpdateRun, StartsTheVerifiedPackageAndEnds) {
    maker.publishSigned(PackageBytes(2048));
    maker.setExist(QStringLiteral("1"));
    form.Timer1_Timer();
    ASSERT_TRUE(form.Timer2.isActive());
    // The start tick launches the downloaded package with no arguments and then ends the program
    // exactly once.
    form.Timer2_Timer();
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, maker.package());
    EXPECT_TRUE(launcher.starts[0].arguments.isEmpty());
    EXPECT_EQ(ended, 1);
}

struct FailureCase {
    const char* name;
    const char* prefix; // before the maker's base address
    int signature;      // 0 good, 1 bad, 2 missing, 3 by another key
};

class UpdateFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(UpdateFailure, LeavesNoPackageAndStartsNothing) {
    const FailureCase& c = GetParam();
    // The fixture is not used here: each parameter builds its own maker, launcher and form.
    MakerWithPackage maker;
    Installed<platform::RecordingProcessLauncher> launcher;
    Update::Form1 form;
    int ended = 0;
    form.endProgram = [&] { ++ended; };
    // Both transfers, the package through module2 and the page through Inet1, give up after 400 ms
    // without data, so a hanging server fails quickly.
    common::TransferLimits quick = common::TransferLimits::package();
    quick.stallTimeoutMs = 400;
    form.module2.setLimits(quick);
    common::TransferLimits quickPage;
    quickPage.stallTimeoutMs = 400;
    form.Inet1.setLimits(quickPage);

    const QByteArray package = PackageBytes(4096);
    QByteArray signature = maker.key.sign(package);
    // Case 1 flips one bit of byte 10, case 2 sends no signature, and case 3 sends a valid
    // signature made by a freshly created key.
    if (c.signature == 1)
        signature[10] = char(signature[10] ^ 1);
    if (c.signature == 2)
        signature.clear();
    if (c.signature == 3)
        signature = update_testing::TestKey().sign(package);
    maker.publish(package, signature);
    maker.prefixMaker(QString::fromLatin1(c.prefix));
    // A stale package is written first; the checks below show that a failure leaves it byte for
    // byte and leaves no other Ombrixup file.
    testing_support::writeBytes(maker.package(), "left from before");
    maker.setExist(QStringLiteral("1"));
    form.Timer1.start();
    form.Timer1_Timer();

    EXPECT_EQ(testing_support::readBytes(maker.package()), QByteArray("left from before"));
    EXPECT_EQ(QDir(maker.folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("Ombrixup")),
              QStringList{QStringLiteral("Ombrixup.exe")});
    // Unlike after a success, exist stays 1.
    EXPECT_EQ(maker.exist(), QStringLiteral("1"));
    EXPECT_EQ(colourOf(form.Label1), QStringLiteral("color: #000000;"));
    EXPECT_FALSE(form.Timer1.isActive() || form.Timer2.isActive());
    // A failure ends through Timer5, which calls endProgram and launches nothing.
    ASSERT_TRUE(form.Timer5.isActive());
    form.Timer5_Timer();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(launcher.starts.isEmpty());
}

// The first three cases fail in the transfer with a good signature; the last three are served
// normally and differ only in the signature.
const FailureCase kFailures[] = {
    {"not_found", "__status/404/", 0}, {"cut", "__cut/", 0},    {"stall", "__hang/", 0},
    {"bad_signature", "", 1},          {"no_signature", "", 2}, {"another_key", "", 3},
};
INSTANTIATE_TEST_SUITE_P(Cases, UpdateFailure, ::testing::ValuesIn(kFailures), testing_support::NameField());

// A temporary aged `seconds` against the file system's own time (a file written just now).
void leaveTemporary(const QString& path, int seconds) {
    // The file is written now, and its modification time is then moved back by `seconds` from the
    // time the file system stamped.
    ASSERT_TRUE(testing_support::writeBytes(path, "part of a package"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(-seconds),
                                 QFileDevice::FileModificationTime));
}

TEST_F(UpdateRun, AtItsStartTheUpdaterClearsWhatAKilledDownloadLeft) {
    const QString folder = maker.folder.path() + QStringLiteral("/");
    // Only the two-day-old ".Ombrixup.exe." file with a six-character suffix goes. A
    // five-minute-old one, one with a seven-character suffix, one for another file and the package
    // itself all stay.
    leaveTemporary(folder + QStringLiteral(".Ombrixup.exe.Ab12Cd"), 2 * 24 * 3600);
    const QStringList kept{QStringLiteral(".Ombrixup.exe.Young1"), QStringLiteral(".Ombrixup.exe.Ab12Cde"),
                           QStringLiteral(".Typhoon.ini.Ab12Cd"), QStringLiteral("Ombrixup.exe")};
    leaveTemporary(folder + kept[0], 5 * 60);
    for (const QString& name : kept.mid(1))
        leaveTemporary(folder + name, 2 * 24 * 3600);
    // Constructing a form is what clears the leftovers.
    Update::Form1 next;
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".Ombrixup.exe.Ab12Cd")));
}

TEST_F(UpdateRun, ExistTwoCancelsAndOtherValuesKeepPolling) {
    // "", "0" and "3" keep Timer1 polling; only "2" stops it, arms Timer5 and never requests the
    // package.
    for (const char* value : {"", "0", "3"}) {
        maker.setExist(QString::fromLatin1(value));
        form.Timer1.start();
        form.Timer1_Timer();
        EXPECT_TRUE(form.Timer1.isActive()) << value;
        EXPECT_FALSE(form.Timer5.isActive());
    }
    maker.setExist(QStringLiteral("2"));
    form.Timer1_Timer();
    EXPECT_FALSE(form.Timer1.isActive());
    EXPECT_TRUE(form.Timer5.isActive());
    EXPECT_EQ(colourOf(form.Label1), QStringLiteral("color: #000000;"));
    EXPECT_EQ(maker.packageRequests(), 0);
}

TEST_F(UpdateRun, SpeedIsTheReadsOfTheLastSecondTimesEight) {
    // Timer3 samples ReadCount and hands over to Timer4, which shows the difference times eight:
    // (50 − 40) × 8 = 80 KBps. The two timers then swap again.
    form.ReadCount = 40;
    form.Timer3.start();
    form.Timer3_Timer();
    EXPECT_TRUE(form.Timer4.isActive());
    EXPECT_FALSE(form.Timer3.isActive());
    form.ReadCount = 50; // ten reads in the second
    form.Timer4_Timer();
    EXPECT_EQ(form.Label3->text(), QStringLiteral("80 KBps"));
    EXPECT_TRUE(form.Timer3.isActive());
    EXPECT_FALSE(form.Timer4.isActive());
}

TEST_F(UpdateRun, APollTickDuringTheDownloadDoesNothing) {
    maker.publishSigned(PackageBytes(8192));
    maker.prefixMaker(QStringLiteral("__slow/2/"));
    maker.setExist(QStringLiteral("1"));
    int ticks = 0;
    // Posted now, run by the download's first turn of the message loop.
    QTimer::singleShot(0, &form, [&] {
        ++ticks;
        form.Timer1_Timer();
    });
    form.Timer1_Timer();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(maker.packageRequests(), 1);
    EXPECT_EQ(testing_support::readBytes(maker.package()), PackageBytes(8192));
}

TEST(PackageSignature, NeedsTheWholeFileAndTheRightKey) {
    update_testing::TestKey key;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p"));
    const QByteArray bytes = PackageBytes(5000);
    testing_support::writeBytes(path, bytes);
    EXPECT_TRUE(Update::VerifyPackage(path, key.sign(bytes), key.publicHex()));
    // Each false case changes one thing: a signature over 4999 bytes, a signature cut to 63 bytes,
    // a key cut to 62 hex characters, or a missing file.
    EXPECT_FALSE(Update::VerifyPackage(path, key.sign(bytes.left(4999)), key.publicHex()));
    EXPECT_FALSE(Update::VerifyPackage(path, key.sign(bytes).left(63), key.publicHex()));
    EXPECT_FALSE(Update::VerifyPackage(path, key.sign(bytes), key.publicHex().left(62)));
    EXPECT_FALSE(Update::VerifyPackage(dir.filePath(QStringLiteral("none")), key.sign(bytes), key.publicHex()));
}

TEST(PackageSignature, TheBuiltInKeyUnlessSitesIniNamesOne) {
    testing_support::TempProgramFolder folder;
    const QString builtIn = Update::PackagePublicKey();
    // The built-in key is 64 hex characters; a PublicKey in Sites.ini replaces it, even one as
    // short as "ab".
    EXPECT_EQ(builtIn.size(), 64);
    WriteIniString(QStringLiteral("Update"), QStringLiteral("PublicKey"), QStringLiteral("ab"),
                   folder.file(QStringLiteral("\\Sites.ini")));
    EXPECT_EQ(Update::PackagePublicKey(), QStringLiteral("ab"));
}

} // namespace
