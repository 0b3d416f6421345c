// The filler's preparation dialog against the sample sites: it fetches the music, keeps only a
// whole successful download, retries once a second with one message per failure, and then
// starts the filler.
#include "launchers_fixture.h"

#include "program/shell/launchers.h"

#include "core/settings.h"
#include "core/transfer.h"
#include "tests/support/sample_sites.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

using namespace launchers_testing;
using Ombrix::fillpr;

const QString kSample =
    testing_support::SampleSites::sitesSourceFolder() + QStringLiteral("/www/webspace/inst/Sound.exe");

class FillprTest : public LauncherTest {
protected:
    // Returns the dialog that LaunchFiller left open, or null when the filler was started at once
    // or no dialog stays; a second call while one is open returns that same dialog.
    fillpr* launch() {
        Ombrix::LaunchFiller(inet);
        return fillpr::instance();
    }
    // Points the maker's web space at another address of the sample server.
    void setWebSpace(const QString& address) {
        // The ASSERT ends only this helper on failure, not the calling test; WriteIniString
        // answers "1" when it wrote the key.
        ASSERT_EQ(WriteIniString("Sites", "webspace", address, folder.file("\\Sites.ini")), "1");
    }
    // The server's request log, cut down to fetches of the music; each entry reads as method, path
    // and status, e.g. "GET /webspace/inst/Sound.exe 200".
    QStringList musicRequests() const {
        QStringList out;
        for (const QString& line : sites->requests())
            if (line.contains(QLatin1String("inst/Sound.exe")))
                out << line;
        return out;
    }

    // Handed to every LaunchFiller call of a test.
    common::Inet inet;
    std::unique_ptr<testing_support::SampleSites> sites;
};

TEST_F(FillprTest, MissingMusicIsDownloadedAndThenTheFillerStarts) {
    registerStandIns();
    sites = std::make_unique<testing_support::SampleSites>(folder.path());
    ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();

    fillpr* dialog = launch();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Galewickを準備しています・・・");
    EXPECT_EQ(dialog->size(), QSize(393, 96));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->Label1->text(), "Galewickを実行する準備をしています");
    EXPECT_EQ(dialog->Label2->text(), "しばらくお待ちください...");
    EXPECT_TRUE(dialog->Timer1.isActive());
    EXPECT_EQ(dialog->Timer1.interval(), 1000);
    EXPECT_TRUE(musicRequests().isEmpty()); // the first attempt waits for the timer
    EXPECT_EQ(launch(), dialog);            // a second click brings the same dialog forward

    // Calling the slot stands in for the first second passing; the fetch, the save and the start
    // all finish inside this one call, as the checks right after it show.
    dialog->Timer1_Timer();
    EXPECT_EQ(testing_support::readBytes(folder.file("\\Sound.mp3")), testing_support::readBytes(kSample));
    EXPECT_FALSE(testing_support::readBytes(kSample).isEmpty());
    // Success hides the dialog, stops its timer and clears the singleton before the filler runs.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->Timer1.isActive());
    EXPECT_EQ(fillpr::instance(), nullptr);
    EXPECT_EQ(starts(), QStringList{"Project1.flr"});
    EXPECT_TRUE(messages.records.isEmpty());
    // One request answered 200: no retry and no second fetch after success.
    EXPECT_EQ(musicRequests(), QStringList{"GET /webspace/inst/Sound.exe 200"});
}

TEST_F(FillprTest, FailedDownloadsRetryWithOneMessageEachAndNeverBecomeMusic) {
    registerStandIns();
    QTemporaryDir www;
    ASSERT_TRUE(www.isValid());
    ASSERT_TRUE(QDir().mkpath(www.filePath("webspace/inst")));
    testing_support::SampleSitesOptions options;
    options.wwwFolder = www.path();
    sites = std::make_unique<testing_support::SampleSites>(folder.path(), options);
    ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();
    const QString webspace = sites->base(common::sites::Role::MakerWebSpace);

    fillpr* dialog = launch();
    ASSERT_NE(dialog, nullptr);
    // Each entry points the web space at an address that fails the way its label says; the
    // failures run in this order on the same open dialog.
    const struct {
        const char* what;
        QString address;
    } failures[] = {
        {"not there (404)", webspace},
        {"server error", sites->httpAddress() + "__status/500/webspace/"},
        {"empty body", sites->httpAddress() + "__empty/webspace/"},
        {"cut off", sites->httpAddress() + "__cut/webspace/"},
    };
    // Needed for the cut answer: a file to cut.
    const QByteArray music = testing_support::readBytes(kSample);
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        // The music appears only from here on; the 404 case has already run against the empty
        // folder, and the cut case needs a file to cut.
        if (QLatin1String(failure.what) == QLatin1String("cut off")) {
            ASSERT_TRUE(testing_support::writeBytes(www.filePath("webspace/inst/Sound.exe"), music));
        }
        setWebSpace(failure.address);
        // Counted per tick: each failed attempt adds exactly one message, and the dialog stays up.
        const qsizetype before = messages.records.size();
        dialog->Timer1_Timer();
        EXPECT_EQ(messages.records.size(), before + 1);
        EXPECT_EQ(messages.records.last().text, "起動できませんでした");
        EXPECT_EQ(messages.records.last().icon, platform::MsgIcon::None);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->Timer1.isActive()); // tries again a second later
        // No partial or empty Sound.mp3 is left behind; Sites.ini does not count as a program
        // file.
        EXPECT_TRUE(programFiles().isEmpty());
    }
    // While each message was open the timer stood still, so no second message could follow.
    EXPECT_EQ(messages.retryTimerRunning, QList<bool>(std::size(failures), false));
    EXPECT_TRUE(starts().isEmpty());

    // Back to the working address: the next tick downloads the whole file and starts the filler
    // without a further message.
    setWebSpace(webspace);
    dialog->Timer1_Timer();
    EXPECT_EQ(programFiles(), QStringList{"Sound.mp3"});
    EXPECT_EQ(testing_support::readBytes(folder.file("\\Sound.mp3")), music);
    EXPECT_EQ(messages.records.size(), qsizetype(std::size(failures)));
    EXPECT_EQ(starts(), QStringList{"Project1.flr"});
    EXPECT_EQ(fillpr::instance(), nullptr);
}

TEST_F(FillprTest, MusicNamedInCapitalsIsFetchedAgainIntoTheSameFile) {
    registerStandIns();
    sites = std::make_unique<testing_support::SampleSites>(folder.path());
    ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\SOUND.MP3"), "old music"));

    fillpr* dialog = launch(); // the exact-name test does not see "SOUND.MP3"
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(starts().isEmpty());
    dialog->Timer1_Timer();
    // Only SOUND.MP3 is listed afterwards, so the download rewrote the file that was there instead
    // of adding a Sound.mp3 beside it.
    EXPECT_EQ(programFiles(), QStringList{"SOUND.MP3"});
    EXPECT_EQ(testing_support::readBytes(folder.file("\\SOUND.MP3")), testing_support::readBytes(kSample));
    EXPECT_EQ(starts(), QStringList{"Project1.flr"});
    EXPECT_TRUE(messages.records.isEmpty());
}

// Nothing is registered here: the download succeeds, then creating the filler fails and its
// message is shown.
TEST_F(FillprTest, FillerThatCannotStartIsReportedOnceAfterTheDialogCloses) {
    sites = std::make_unique<testing_support::SampleSites>(folder.path());
    ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();

    fillpr* dialog = launch(); // nothing registered
    ASSERT_NE(dialog, nullptr);
    dialog->Timer1_Timer();
    EXPECT_EQ(programFiles(), QStringList{"Sound.mp3"});
    EXPECT_EQ(messages.texts(), QStringList{"起動できませんでした"});
    // The timer was already stopped when the message opened, so it could not tick again behind it.
    EXPECT_EQ(messages.retryTimerRunning, QList<bool>{false});
    EXPECT_EQ(fillpr::instance(), nullptr);
}

// No server runs here; the dialog is closed before its timer ever ticks, so no fetch is made.
TEST_F(FillprTest, ClosingTheDialogStopsTheAttempts) {
    fillpr* dialog = launch();
    ASSERT_NE(dialog, nullptr);
    dialog->close();
    EXPECT_FALSE(dialog->Timer1.isActive());
    // The singleton is cleared at close, not only when the dialog is later deleted.
    EXPECT_EQ(fillpr::instance(), nullptr);
    fillpr* next = launch(); // a new dialog, also before the old one is deleted
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, dialog);
    EXPECT_TRUE(next->Timer1.isActive());
}

} // namespace
