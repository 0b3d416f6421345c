// The update page against the loopback maker's server, the news of page 0, and the hand-off
// to the updater with the program's hooks recorded.
#include "program/services/news_panel.h"
#include "program/services/update_page.h"
#include "program/services/versions.h"
#include "program/pagebase/entrance_widgets.h"

#include "core/settings_keys.h"
#include "core/transfer.h"
#include "core/codepage.h"
#include "core/settings.h"
#include "platform/testing/launcher.h"
#include "platform/testing/messagebox.h"
#include "tests/support/case_name.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using common::sites::Role;
using testing_support::Installed;

// The version the page is given as its own through ownVersion; the built Ombrix.exe is expected to
// report the same text.
const QString kOwn = QStringLiteral("5.0.1000.102");

// A result of 1, 0 or -1 orders a against b; nullopt marks text that is not a version.
TEST(Versions, CompareNumericallyPartByPart) {
    const struct {
        const char* a;
        const char* b;
        std::optional<int> order;
    } cases[] = {
        {"5.0.1000.103", "5.0.1000.102", 1},
        {"5.0.1000.102", "5.0.1000.102", 0},
        {"5.1.0.1", "5.0.1000.102", 1},
        {"5.0.0.99", "5.0.0.361", -1},
        {"5.0.0.400", "5.0.0.361", 1},
        {"5", "5.0.0.0", 0},
        {"5.0.1", "5.0.0.9", 1},
        {"05.00.1000.0102", "5.0.1000.102", 0},
        {"99999999999999999999", "1", 1},
        {"5.0.x", "5.0.1000.102", {}},
        {"", "5.0.1000.102", {}},
        {"5..0", "5", {}},
        {"5.0.-1", "5", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ombrix::CompareVersions(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.order)
            << c.a << " vs " << c.b;
}

TEST(Versions, OwnVersionIsMajorMinorRevisionAndComments) {
    EXPECT_EQ(Ombrix::OwnVersionText(QStringLiteral(OMBRIX_BINARY_DIR "/program-folder/Ombrix.exe")), kOwn);
    // A path with no readable file gives an empty string rather than a failure.
    EXPECT_EQ(Ombrix::OwnVersionText(QStringLiteral("/nonexistent")), QString());
}

// The CR already standing before the second LF is not doubled.
TEST(Versions, LineFeedsBecomeCrLfOnce) {
    EXPECT_EQ(Ombrix::WithCrLf(QStringLiteral("a\nb\r\nc\n")), QStringLiteral("a\r\nb\r\nc\r\n"));
}

// A sample maker whose version text and news are the case's bytes.
class MakerSite {
public:
    // Serves version as maker/Up/Vortessa.txt and news as webspace/Vortessa.txt from a temporary
    // www folder, then starts the sample sites for the given program folder.
    explicit MakerSite(const testing_support::TempProgramFolder& folder, const QByteArray& version,
                       const QByteArray& news = {}) {
        QDir(www_.path()).mkpath(QStringLiteral("maker/Up"));
        QDir(www_.path()).mkpath(QStringLiteral("webspace"));
        testing_support::writeBytes(www_.filePath(QStringLiteral("maker/Up/Vortessa.txt")), version);
        testing_support::writeBytes(www_.filePath(QStringLiteral("webspace/Vortessa.txt")), news);
        testing_support::SampleSitesOptions options;
        options.wwwFolder = www_.path();
        sites_ = std::make_unique<testing_support::SampleSites>(folder.path(), options);
    }
    testing_support::SampleSites& sites() { return *sites_; }

private:
    // Declared before sites_, so by the language's order it is destroyed after the server object.
    QTemporaryDir www_;
    std::unique_ptr<testing_support::SampleSites> sites_;
};

// One update check: the server's version file, the texts expected in Label133 and Label52, whether
// Command1 and Image33 end enabled, and the notes.
struct CheckCase {
    const char* name;
    const char* versionText; // nullptr: the server answers 404
    const char* versionLine;
    const char* status;
    bool releaseEnabled;
    const char* notes; // what Text14 shows; nullptr: the design text stays
};

class UpdateCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(UpdateCheck, ShowsTheComparisonWithTheMakersVersion) {
    const CheckCase& c = GetParam();
    testing_support::TempProgramFolder folder;
    MakerSite maker(folder, platform::codepage::toCp932Lossy(QString::fromUtf8(c.versionText ? c.versionText : "")));
    ASSERT_TRUE(maker.sites().isRunning()) << maker.sites().error().toStdString();
    // With no version text the maker entry of Sites.ini is pointed at the server's 404 path so the
    // fetch fails.
    if (!c.versionText)
        WriteIniString(QStringLiteral("Sites"), QStringLiteral("maker"),
                       maker.sites().httpAddress() + QStringLiteral("__status/404/maker/"),
                       folder.file(QStringLiteral("\\Sites.ini")));

    common::Inet inet;
    Ombrix::UpdatePage page(inet);
    page.ownVersion = [] { return kOwn; };
    const QString designNotes = page.Text14->toPlainText();
    EXPECT_TRUE(page.Command1->isEnabled()); // enabled until the first check
    // Entering the tab arms Timer3; the test then fires it by hand instead of waiting.
    ASSERT_TRUE(page.tabBranch());
    page.Label36->setEnabled(false); // as the tab leaves it
    EXPECT_TRUE(page.Timer3.isActive());
    page.Timer3_Timer();

    EXPECT_EQ(page.Label133->text(), QString::fromUtf8(c.versionLine));
    EXPECT_EQ(page.Label52->text(), QString::fromUtf8(c.status));
    EXPECT_EQ(page.Command1->isEnabled(), c.releaseEnabled);
    EXPECT_EQ(page.Image33->isEnabled(), c.releaseEnabled);
    EXPECT_EQ(page.Text14->toPlainText(), c.notes ? QString::fromUtf8(c.notes) : designNotes);
    // One tick does one check: the timer stops and Label36 is enabled again.
    EXPECT_FALSE(page.Timer3.isActive());
    EXPECT_TRUE(page.Label36->isEnabled());
}

const char kFailed[] = "エラーによりアップデートを確認できませんでした";
// In newer_revision the text before the first comma is the version and the next field, line break
// included, becomes the notes; the third field is dropped. A version equal to kOwn leaves Command1
// disabled. no_comma still shows the version in Label133 but reports the error status with
// Command1 enabled. A bad number or a 404 keeps the design notes and the caption Main Update Ver
// Number.
const CheckCase kChecks[] = {
    {"newer_revision", "5.0.1000.103,一行目\n二行目,捨てられる", "Vortessa Ver 5.0.1000.103",
     "最新バージョンがありました", true, "一行目\n二行目"},
    {"same_version", "5.0.1000.102,同じ", "New file not found", "最新バージョンはありませんでした", false, "同じ"},
    {"newer_minor", "5.1.0.1,小さな番号", "Vortessa Ver 5.1.0.1", "最新バージョンがありました", true, "小さな番号"},
    {"not_a_number", "5.0.x,壊れた", "Main Update Ver Number", kFailed, false, nullptr},
    {"no_comma", "5.0.1000.103", "Vortessa Ver 5.0.1000.103", kFailed, true, nullptr},
    {"not_found", nullptr, "Main Update Ver Number", kFailed, false, nullptr},
};
INSTANTIATE_TEST_SUITE_P(Cases, UpdateCheck, ::testing::ValuesIn(kChecks), testing_support::NameField());

TEST(UpdateCheck, NotesKeepCrLfInTheBox) {
    testing_support::TempProgramFolder folder;
    MakerSite maker(folder, platform::codepage::toCp932Lossy(QStringLiteral("5.0.1000.103,a\nb")));
    common::Inet inet;
    Ombrix::UpdatePage page(inet);
    page.ownVersion = [] { return kOwn; };
    page.Timer3_Timer();
    // Two lines, not one line with a stray CR.
    EXPECT_EQ(page.Text14->document()->blockCount(), 2);
    EXPECT_EQ(page.Text14->document()->findBlockByNumber(0).text(), QStringLiteral("a"));
}

TEST(News, ShowsTheMakersNewsOrTheError) {
    testing_support::TempProgramFolder folder;
    MakerSite maker(folder, {}, platform::codepage::toCp932Lossy(QStringLiteral("お知らせ\n二行目")));
    ASSERT_TRUE(maker.sites().isRunning());
    common::Inet inet;
    Ombrix::NewsPanel panel(inet);
    // Label27 fetches webspace/Vortessa.txt into Text15; the control is enabled again after the
    // success and after the failure alike.
    panel.Label27_Click();
    EXPECT_EQ(panel.Text15->toPlainText(), QStringLiteral("お知らせ\n二行目"));
    EXPECT_TRUE(panel.Label27->isEnabled());

    // Pointing webspace at the server's 500 path makes the second fetch fail.
    WriteIniString(QStringLiteral("Sites"), QStringLiteral("webspace"),
                   maker.sites().httpAddress() + QStringLiteral("__status/500/webspace/"),
                   folder.file(QStringLiteral("\\Sites.ini")));
    panel.Label27_Click();
    EXPECT_EQ(panel.Text15->toPlainText(), QStringLiteral("エラーが発生しました"));
    EXPECT_TRUE(panel.Label27->isEnabled());
}

// The hand-off with the program's hooks recorded.
struct HandOff : ::testing::Test {
    HandOff() {
        Ombrix::updateHandOff() = {[this] { ++trayRemoved; }, [this] { ++ended; }};
    }
    // The hooks capture this, so they are cleared before the fixture goes.
    ~HandOff() override { Ombrix::updateHandOff() = {}; }

    testing_support::TempProgramFolder folder;
    // Declared before page, so the recorder and launcher are installed before the page is built.
    Installed<platform::RecordingMessageBox> messages;
    Installed<platform::RecordingProcessLauncher> launcher;
    common::Inet inet;
    Ombrix::UpdatePage page{inet};
    int trayRemoved = 0;
    int ended = 0;
};

TEST_F(HandOff, CancelChangesNothing) {
    testing_support::writeBytes(folder.file(QStringLiteral("\\update.exe")), "x");
    // Cancelling the warning question leaves UpdateExist unwritten, launches nothing and calls
    // neither hook.
    messages.answer = platform::MsgResult::Cancel;
    page.Command1_Click();
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, QStringLiteral("更新するにはプログラムを終了する必要があるYO!\n終了しますか?"));
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(messages.records[0].buttons, platform::MsgButtons::OkCancel);
    EXPECT_EQ(settings::read(settings::keys::UpdateExist), QString());
    EXPECT_TRUE(launcher.starts.isEmpty());
    EXPECT_EQ(trayRemoved + ended, 0);
}

TEST_F(HandOff, OkWritesExistStartsTheUpdaterAndEnds) {
    // Setup installs the updater in lower case.
    testing_support::writeBytes(folder.file(QStringLiteral("\\update.exe")), "x");
    page.Command1_Click();
    // UpdateExist becomes 1, the updater starts with no arguments, and each hook runs exactly
    // once.
    EXPECT_EQ(settings::read(settings::keys::UpdateExist), QStringLiteral("1"));
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, folder.file(QStringLiteral("\\update.exe")));
    EXPECT_TRUE(launcher.starts[0].arguments.isEmpty());
    EXPECT_EQ(trayRemoved, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(messages.records.size(), 1); // only the question
}

TEST_F(HandOff, AnUpdaterThatCannotStartLeavesOmbrixRunning) {
    // First with no updater in the folder, then with Update.exe present but the launcher failing:
    // after the question comes the cannot-start message.
    for (bool present : {false, true}) {
        if (present) {
            testing_support::writeBytes(folder.file(QStringLiteral("\\Update.exe")), "x");
            launcher.result = false;
        }
        messages.records.clear();
        page.Command1_Click();
        ASSERT_EQ(messages.records.size(), 2) << present;
        EXPECT_EQ(messages.records[1].text, QStringLiteral("起動できませんでした"));
        // UpdateExist is already written before the start fails, and neither hook runs, so Ombrix
        // keeps running.
        EXPECT_EQ(settings::read(settings::keys::UpdateExist), QStringLiteral("1"));
        EXPECT_EQ(trayRemoved + ended, 0);
    }
}

} // namespace
