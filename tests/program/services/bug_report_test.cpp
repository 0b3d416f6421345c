// The bug report page against the sample maker: the sender's refusals, the report's bytes and
// its upload, the bug database and the Q&A.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/transfer.h"
#include "core/codepage.h"
#include "platform/testing/clock.h"
#include "platform/testing/messagebox.h"
#include "program/services/bug_report.h"
#include "program/services/bug_report_page.h"
#include "program/pagebase/entrance_widgets.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

// Encodes the way the program writes the report, so expected files can be compared byte for byte.
QByteArray cp932(const QString& text) {
    return platform::codepage::toCp932Lossy(text);
}

// Message shown once an upload has ended well; kDatabaseError is the warning for a bug list or
// report that cannot be read.
const QString kSucceeded = u"Successed !\n原因究明次第Nerumiの台風スレにて\nレポート番号と共にご報告致します"_s;
const QString kDatabaseError = u"エラーが発生しました、仕様を変えたかタイムアウトです"_s;

// The id is the month, day, hour, minute and second read as one decimal number, year left out,
// then written in upper-case hex: 2003-01-01 00:00:00 gives 0101000000, which is 6052340 in hex.
TEST(BugReportFile, IdIsTheDateAndTimeAsOneNumberInHex) {
    const struct {
        QDateTime time;
        const char* id;
    } cases[] = {
        {QDateTime(QDate(2003, 1, 1), QTime(0, 0, 0)), "6052340"},       // 101000000
        {QDateTime(QDate(2003, 12, 31), QTime(23, 59, 59)), "49632B77"}, // 1231235959
        {QDateTime(QDate(2003, 8, 1), QTime(12, 0, 0)), "2FC01F00"},     // 801120000
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ombrix::BugReportId(c.time), QString::fromLatin1(c.id)) << c.id;
}

TEST(BugReportFile, TwoLinesWithTheTextsLineBreaksAsArrows) {
    // The name, the title and an empty third field end the first line; the text's LFs become
    // arrows and the problem version follows on the second line, each line ending in CRLF.
    EXPECT_EQ(Ombrix::BugReportBytes(u"太郎"_s, u"落ちる"_s, u"一行目\n二行目"_s, u"5.0.1000"_s),
              cp932(u"太郎,落ちる,\r\n一行目↓二行目 問題バージョン 5.0.1000\r\n"_s));
}

class BugReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        sites = std::make_unique<testing_support::SampleSites>(folder.path(),
                                                               testing_support::SampleSitesOptions{.ftp = true});
        ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();
        // At this time the report id is 6052340, the name the uploads below are looked up by.
        clock.set(QDateTime(QDate(2003, 1, 1), QTime(0, 0, 0)));
        // The page is built on the fixture's inet1; TearDown resets the page first so it goes
        // before inet1.
        page = std::make_unique<Ombrix::BugReportPage>(inet1);
    }

    void TearDown() override {
        page.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void setSite(const QString& section, const QString& key, const QString& value) {
        // Writes a key into the program folder's Sites.ini; a "1" means the write succeeded.
        ASSERT_EQ(WriteIniString(section, key, value, folder.file(u"\\Sites.ini"_s)), u"1"_s);
    }

    void type(const QString& name, const QString& title, const QString& text) {
        page->Text3->setText(name);
        page->Text5->setText(title);
        page->Text6->setPlainText(text);
    }

    // Send_Click, then the answer to the upload when one was started.
    void send() {
        // The spy is set up before the click so an answer that comes quickly is not missed.
        QSignalSpy answered(page.get(), &Ombrix::BugReportPage::reportAnswered);
        const qsizetype before = messages.records.size();
        page->Send_Click();
        if (page->sending()) {
            // The result message must not appear before the upload ends; the page answers only
            // through reportAnswered.
            EXPECT_EQ(messages.records.size(), before) << "answered before the upload ended";
            // Waits up to 30 seconds for the upload's answer.
            ASSERT_TRUE(answered.wait(30000));
        }
    }

    QByteArray uploaded(const QString& id) const {
        // Reports land as html/bugs/Report<id>.dat in the FTP folder; an empty result means no
        // upload.
        return readBytes(sites->ftpFolder() + u"/html/bugs/Report"_s + id + u".dat"_s);
    }

    testing_support::TempProgramFolder folder;
    std::unique_ptr<testing_support::SampleSites> sites;
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    common::Inet inet1;
    std::unique_ptr<Ombrix::BugReportPage> page;
};

TEST_F(BugReportTest, RefusesBeforeWritingAnything) {
    const struct {
        const char* name;
        int guard;
        QString text;
        QString message;
    } cases[] = {
        {"guard", 1, u"問題"_s, u"連続投稿はお止め下さい"_s},
        {"word1", 0, u"これは死ねです"_s, u"禁句が含まれています"_s},
        {"word2", 0, u"氏ね"_s, u"禁句が含まれています"_s},
        {"word3", 0, u"厨房"_s, u"禁句が含まれています"_s},
        {"word4", 0, u"一行目\n逝ってよし"_s, u"禁句が含まれています"_s},
        {"word5", 0, u"逝け"_s, u"禁句が含まれています"_s},
        {"word6", 0, u"殺す"_s, u"禁句が含まれています"_s},
        {"empty", 0, QString(), u"問題文が空白です"_s},
    };
    for (const auto& c : cases) {
        messages.records.clear();
        // A guard of 1 means a report was sent in the last minute; it is refused before the text
        // is looked at.
        page->resendGuard = c.guard;
        type(u"名無しさん"_s, u"題"_s, c.text);
        page->Send_Click();
        ASSERT_EQ(messages.records.size(), 1) << c.name;
        EXPECT_EQ(messages.records[0].text, c.message) << c.name;
        // Refusals come with no icon, and none starts an upload.
        EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::None) << c.name;
        EXPECT_FALSE(page->sending()) << c.name;
    }
    // A character the code page cannot hold, in any of the three boxes, would arrive as "?".
    const struct {
        const char* name;
        QString user, title, text;
    } unsendable[] = {
        {"text", u"名無しさん"_s, u"題"_s, u"café naïve"_s},
        {"name", u"José\U0001F600"_s, u"題"_s, u"問題"_s},
        {"title", u"名無しさん"_s, u"\u00e9t\u00e9"_s, u"問題"_s},
    };
    for (const auto& c : unsendable) {
        messages.records.clear();
        page->resendGuard = 0;
        type(c.user, c.title, c.text);
        page->Send_Click();
        ASSERT_EQ(messages.records.size(), 1) << c.name;
        EXPECT_EQ(messages.records[0].text, u"使用できない文字が含まれています"_s) << c.name;
        EXPECT_FALSE(page->sending()) << c.name;
        // A refusal for an unsendable character leaves the guard at 0, so the user may send again
        // at once.
        EXPECT_EQ(page->resendGuard, 0) << c.name;
    }
    // Neither a local Report file nor a remote one was written by any refusal.
    EXPECT_TRUE(QDir(folder.path()).entryList({u"Report*"_s}).isEmpty());
    EXPECT_TRUE(QDir(sites->ftpFolder() + u"/html/bugs"_s).entryList(QDir::Files).isEmpty());
}

TEST_F(BugReportTest, UploadsTheReportAndAnswersOnlyAfterItThenGuardsForAMinute) {
    // Forbidden words in name and title are no matter.
    type(u"死ね"_s, u"殺す, 落ちる"_s, u"起動すると\n止まります"_s);
    send();
    const QByteArray expected = cp932(u"死ね,殺す, 落ちる,\r\n起動すると↓止まります 問題バージョン 5.0.1000\r\n"_s);
    EXPECT_EQ(readBytes(folder.file(u"\\Report6052340.dat"_s)), expected);
    // The same bytes are written locally and uploaded.
    EXPECT_EQ(uploaded(u"6052340"_s), expected);
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, kSucceeded);
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Information);
    // A successful send sets the guard and starts Timer4 at 60000 ms, one minute.
    EXPECT_EQ(page->resendGuard, 1);
    EXPECT_TRUE(page->Timer4.isActive());
    EXPECT_EQ(page->Timer4.interval(), 60000);

    page->Send_Click();
    EXPECT_EQ(messages.records.last().text, u"連続投稿はお止め下さい"_s);

    // Timer4's tick clears the guard and stops itself.
    page->Timer4_Timer();
    EXPECT_EQ(page->resendGuard, 0);
    EXPECT_FALSE(page->Timer4.isActive());
    // Advancing 61 s gives 00:01:01, that is 0101000101, so the second report gets its own id.
    clock.advance(61000);
    send();
    EXPECT_EQ(messages.records.last().text, kSucceeded);
    EXPECT_FALSE(uploaded(u"60523A5"_s).isEmpty()); // 101000101
}

TEST_F(BugReportTest, ARefusedLoginFailsAndKeepsTheGuard) {
    setSite(u"FTP"_s, u"Password"_s, u"not-the-password"_s);
    type(u"名無しさん"_s, u"題"_s, u"問題"_s);
    send();
    ASSERT_EQ(messages.records.size(), 1);
    // A refused login still sets the guard and uploads nothing.
    EXPECT_EQ(messages.records[0].text, u"Failed ..."_s);
    EXPECT_EQ(page->resendGuard, 1);
    EXPECT_TRUE(uploaded(u"6052340"_s).isEmpty());
    // The written report stays.
    EXPECT_FALSE(readBytes(folder.file(u"\\Report6052340.dat"_s)).isEmpty());
}

TEST_F(BugReportTest, ASentReportIsListedAndViewedWhole) {
    type(u"太郎"_s, u"表示が崩れる"_s, u"一行目, まだ一行目\n二行目"_s);
    send();
    ASSERT_EQ(messages.records.size(), 1);

    // A title already in the list must be replaced by the database's list, not added to.
    page->Combo2->addItem(u"前の題"_s);
    page->Label19_Click();
    EXPECT_EQ(messages.records.size(), 1) << messages.records.last().text.toStdString();
    // The list holds a report already on the sample maker and the one just sent, in that order,
    // with their titles in the same order.
    EXPECT_EQ(page->BugReportIds, (QStringList{u"5F5E100"_s, u"6052340"_s}));
    ASSERT_EQ(page->Combo2->count(), 2);
    EXPECT_EQ(page->Combo2->itemText(0), u"画像が出ない"_s);
    EXPECT_EQ(page->Combo2->itemText(1), u"表示が崩れる"_s);

    type(u"入力中"_s, u"入力中"_s, u"入力中"_s);
    // Choosing an entry replaces whatever was typed with the stored report's fields.
    page->Combo2_Click(1);
    EXPECT_EQ(page->Text3->text(), u"太郎"_s);
    EXPECT_EQ(page->Text5->text(), u"表示が崩れる"_s);
    // The shown text is everything after the second comma, with CRLF and arrows turned into LF.
    EXPECT_EQ(page->Text6->toPlainText(), u"\n一行目, まだ一行目\n二行目 問題バージョン 5.0.1000\n"_s);
    EXPECT_EQ(messages.records.size(), 1);
    // The report is shown in the page's own boxes; no visible top-level window named BRCD opens.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == u"BRCD"_s && w->isVisible());
}

TEST_F(BugReportTest, LoadsTheQandAOrFails) {
    // tabBranch loads the Q&A, whose text is shown with LF line ends only.
    EXPECT_TRUE(page->tabBranch());
    const QString text = page->Text7->toPlainText();
    EXPECT_TRUE(text.startsWith(u"Q. 気象画像が表示されません\nA. "_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\r'));

    // Pointing webspace at a path the sample server answers with 404 makes the load fail.
    setSite(u"Sites"_s, u"webspace"_s, sites->httpAddress() + u"__status/404/webspace/"_s);
    EXPECT_FALSE(page->LoadQandA());
}

// Shown as the user sees it: the bold heading and the load label keep their whole texts.
TEST(BugReportPageLayout, HeadingAndLoadLabelAreNotCut) {
    common::Inet inet1;
    Ombrix::BugReportPage page(inet1);
    page.resize(600, 400);
    page.show();
    QApplication::processEvents();

    const QList<QLabel*> headings = page.findChildren<QLabel*>();
    const auto heading = std::find_if(headings.begin(), headings.end(),
                                      [](const QLabel* label) { return label->text() == u"bug Reports"_s; });
    ASSERT_NE(heading, headings.end());
    // Each label is at least as wide as its size hint, so its whole text fits.
    EXPECT_GE((*heading)->width(), (*heading)->sizeHint().width());

    const QLabel* load = page.Label19;
    EXPECT_GE(load->width(), load->sizeHint().width());
    // The label's right edge stays left of the Q&A box.
    EXPECT_LE(load->x() + load->sizeHint().width(), page.Text7->x()) << "the Q&A box covers the label";
}

// The database's answers, each from a maker of its own.
TEST(BugDatabase, AnswersOutOfShapeFailWithoutChangingTheList) {
    const struct {
        const char* name;
        QByteArray list;
        QByteArray report; // served as bugs/1A.dat
        QStringList titles;
        bool fails;
    } cases[] = {
        {"one_id", "1A\r\n", "名,題,\r\n本文 問題バージョン 5.0.1000\r\n", {u"題"_s}, false},
        {"empty", "", "", {u"前の題"_s}, true},
        {"no_line_end", "1A", "名,題,\r\n", {u"前の題"_s}, true},
        {"path", "../x\r\n", "", {u"前の題"_s}, true},
        {"not_hex", "1G\r\n", "", {u"前の題"_s}, true},
        {"lower_case", "1a\r\n", "", {u"前の題"_s}, true},
        {"no_second_field", "1A\r\n", "名前だけ\r\n", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own program folder, web folder and sample maker, so no answer carries
        // over.
        testing_support::TempProgramFolder folder;
        QTemporaryDir www;
        ASSERT_TRUE(QDir(www.path()).mkpath(u"maker/bugs"_s));
        ASSERT_TRUE(writeBytes(www.filePath(u"maker/BugDB.php"_s), c.list));
        if (!c.report.isEmpty()) {
            ASSERT_TRUE(writeBytes(www.filePath(u"maker/bugs/1A.dat"_s),
                                   platform::codepage::toCp932Lossy(QString::fromUtf8(c.report))));
        }
        testing_support::SampleSites sites(folder.path(), {.wwwFolder = www.path()});
        ASSERT_TRUE(sites.isRunning());
        testing_support::Installed<platform::RecordingMessageBox> messages;
        common::Inet inet1;
        Ombrix::BugReportPage page(inet1);
        page.Combo2->addItem(u"前の題"_s);
        page.Label19_Click();
        QStringList titles;
        for (int i = 0; i < page.Combo2->count(); ++i)
            titles << page.Combo2->itemText(i);
        EXPECT_EQ(titles, c.titles);
        if (c.fails) {
            ASSERT_EQ(messages.records.size(), 1);
            EXPECT_EQ(messages.records[0].text, kDatabaseError);
            EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
        } else {
            EXPECT_TRUE(messages.records.isEmpty());
        }
        // No address was built from an id out of shape.
        for (const QString& request : sites.requests())
            EXPECT_FALSE(request.contains(u"bugs/.."_s) || request.contains(u"1G"_s) || request.contains(u"1a"_s))
                << request.toStdString();
    }
}

TEST(BugDatabase, AReportWithoutThirdFieldCannotBeShown) {
    // Without a third field there is no text, so the report cannot be shown.
    EXPECT_FALSE(Ombrix::ParseStoredReport(u"名,題"_s));
    const std::optional<Ombrix::StoredReport> shifted =
        Ombrix::ParseStoredReport(u"名,題, 続き,\r\n本文↓次 問題バージョン 5.0.1000\r\n"_s);
    ASSERT_TRUE(shifted);
    // A comma in the title shifts the fields: the file has no quoting.
    EXPECT_EQ(shifted->title, u"題"_s);
    // The text is everything after the second comma, CRLF and arrows both becoming LF.
    EXPECT_EQ(shifted->text, u" 続き,\n本文\n次 問題バージョン 5.0.1000\n"_s);
}

} // namespace
