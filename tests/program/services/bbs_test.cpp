// The FTP message board against the sample maker: receive, post (with and without attachment),
// failed uploads, the interval box and the automatic receive.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/sites.h"
#include "core/transfer.h"
#include "core/codepage.h"
#include "platform/testing/clock.h"
#include "platform/testing/filedialog.h"
#include "platform/testing/messagebox.h"
#include "program/services/bbs.h"
#include "program/pagebase/entrance_widgets.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

// Converts text to CP932 the way the program's lossy encoder does, so expected file contents can
// be compared byte for byte with what the board holds.
QByteArray cp932(const QString& text) {
    return platform::codepage::toCp932Lossy(text);
}

// Status shown whenever a post cannot go through, whether the upload or the receive before it
// failed.
const QString kCannotPost = u"書き込みできません しばらくお待ち下さい"_s;

class BBSTest : public ::testing::Test {
protected:
    // Every test in this fixture runs against a sample maker with FTP on; SlowBBSTest reuses
    // start() with a throttled connection.
    void SetUp() override { start({.ftp = true}); }

    void start(const testing_support::SampleSitesOptions& options) {
        ASSERT_TRUE(folder.isValid());
        sites = std::make_unique<testing_support::SampleSites>(folder.path(), options);
        ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();
        // The board as the sample maker serves it before any post; every expected board below is
        // this seed with the new entry appended.
        seed = readBytes(remote(u"/html/mes/bbs.dat"_s));
        ASSERT_FALSE(seed.isEmpty());
        // A fixed clock makes the post's date stamp come out as 2003/09/15 08:30:05.
        clock.set(QDateTime(QDate(2003, 9, 15), QTime(8, 30, 5)));
    }

    void TearDown() override {
        if (Ombrix::BBS* w = Ombrix::BBS::loaded())
            w->close();
        // Running the pending deleteLater calls here destroys the closed window while the
        // fixture's sample sites and folder still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString remote(const QString& path) const { return sites->ftpFolder() + path; }

    // The window after its first receive.
    Ombrix::BBS* open() {
        Ombrix::BBS* w = Ombrix::BBS::load();
        // Timer2 is stopped so it cannot act between the test's own steps; the first receive is
        // then done by hand through Command2_Click.
        w->Timer2.stop();
        w->Command2_Click();
        return w;
    }

    void fill(Ombrix::BBS* w, const QString& body) {
        w->Text2->setText(u"太郎"_s);
        w->Text3->setText(u"taro@example.invalid"_s);
        w->Text4->setPlainText(body);
    }

    static QString shown(const QByteArray& bytes) {
        // The text box holds the board with LF line ends, so the CP932 bytes are decoded and CRLF
        // turned into LF before comparing.
        return platform::codepage::fromCp932(bytes).replace(u"\r\n"_s, u"\n"_s);
    }

    // Each successful post appends one line to log.txt in the program folder; an empty result
    // means nothing was logged.
    QByteArray log() const { return readBytes(folder.file(u"\\log.txt"_s)); }

    testing_support::TempProgramFolder folder;
    std::unique_ptr<testing_support::SampleSites> sites;
    QByteArray seed;
    testing_support::Installed<platform::ManualClock> clock;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    testing_support::Installed<platform::ScriptedFileDialog> dialog;
};

TEST_F(BBSTest, ReceivesTheSeededBoard) {
    Ombrix::BBS* w = open();
    EXPECT_EQ(w->Text1->toPlainText(), shown(seed));
    EXPECT_EQ(w->Label4->text(), u"待機"_s);
    EXPECT_TRUE(w->Command1->isEnabled());
    // The receive leaves no bbs.dat behind in the program folder.
    EXPECT_FALSE(QFile::exists(folder.file(u"\\bbs.dat"_s)));
}

TEST_F(BBSTest, PostsOntoTheBoardAndLogsIt) {
    Ombrix::BBS* w = open();
    fill(w, u"一行目\n二行目"_s);
    w->Command1_Click();
    // The entry is a blank line, the name, mail and date header, a blank line, the body with each
    // LF turned into CRLF, a blank line and the version, all in CP932.
    const QByteArray board =
        seed + cp932(u"\r\n\r\n名前 : 太郎 | メール : taro@example.invalid 投稿日 : 2003/09/15 08:30:05\r\n\r\n"
                     u"一行目\r\n二行目\r\n\r\n5.0.1000\r\n"_s);
    EXPECT_EQ(readBytes(remote(u"/html/mes/bbs.dat"_s)), board);
    EXPECT_EQ(w->Text1->toPlainText(), shown(board));
    EXPECT_TRUE(w->Text4->toPlainText().isEmpty());
    EXPECT_EQ(w->Label4->text(), u"待機"_s);
    EXPECT_EQ(log(), cp932(u"書き込み成功\r\n"_s));

    fill(w, u"二件目"_s);
    w->Command1_Click();
    // A second post adds a second line to the log rather than rewriting it.
    EXPECT_EQ(log(), cp932(u"書き込み成功\r\n書き込み成功\r\n"_s));
}

TEST_F(BBSTest, TextTheCodePageCannotHoldIsRefusedAndNothingIsSent) {
    Ombrix::BBS* w = open();
    const struct {
        const char* name;
        QString user, body;
    } cases[] = {{"name", u"José\U0001F600"_s, u"本文"_s}, {"body", u"太郎"_s, u"café naïve"_s}};
    for (const auto& c : cases) {
        fill(w, c.body);
        w->Text2->setText(c.user);
        w->Command1_Click();
        EXPECT_EQ(w->Label4->text(), u"使用できない文字が含まれています"_s) << c.name;
        // The body is kept in its box so nothing typed is lost by the refusal.
        EXPECT_EQ(w->Text4->toPlainText(), c.body) << c.name;
    }
    // Neither refused post reached the board or the log.
    EXPECT_EQ(readBytes(remote(u"/html/mes/bbs.dat"_s)), seed);
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(BBSTest, PostsWithAnAttachmentWhoseNameHasBlanks) {
    const QString file = folder.root() + u"/my file.bin"_s;
    // 250000 bytes is the largest size accepted; the next test shows 250001 refused. Filling with
    // i*7 makes any shifted or cut byte change the content.
    QByteArray bytes(250000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(writeBytes(file, bytes));
    dialog.answers = {file};

    Ombrix::BBS* w = open();
    w->Command4_Click();
    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_EQ(dialog.requests[0].filter, u"全てのファイル (*.*)|*.*|"_s);
    // The path is shown in quotes because it holds a blank, while Text8 holds the bare file name
    // that the upload and link use.
    EXPECT_EQ(w->Text7->text(), u"\""_s + file + u"\""_s);
    EXPECT_EQ(w->Text8->text(), u"my file.bin"_s);

    fill(w, u"画像です"_s);
    w->Command1_Click();
    EXPECT_EQ(readBytes(remote(u"/html/bin/my file.bin"_s)), bytes);
    // The link in the entry is the maker's HTTP address for bin/ followed by the name as it
    // stands, blank included.
    const QString link = common::sites::url(common::sites::Role::MakerHttp, u"bin/"_s) + u"my file.bin"_s;
    EXPECT_EQ(readBytes(remote(u"/html/mes/bbs.dat"_s)),
              seed + cp932(u"\r\n\r\n名前 : 太郎 | メール : taro@example.invalid 投稿日 : 2003/09/15 08:30:05\r\n\r\n"
                           u"画像です\r\n"_s +
                           link + u"\r\n\r\n5.0.1000\r\n"_s));
    EXPECT_EQ(log(), cp932(u"書き込み成功\r\n"_s));
}

TEST_F(BBSTest, AttachmentsAboveTheLimitAreRefused) {
    Ombrix::BBS* w = open();
    const QString big = folder.root() + u"/big.bin"_s;
    ASSERT_TRUE(writeBytes(big, QByteArray(250001, 'x')));
    // The second answer, nullopt, is the dialog cancelled on the next click.
    dialog.answers = {big, std::nullopt};
    w->Command4_Click();
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"250KB以上のファイルはアップロードできません"_s);
    w->Command4_Click(); // cancelled
    EXPECT_TRUE(w->Text7->text().isEmpty());
    // Neither the refused file nor the cancelled dialog leaves anything in the path or name boxes.
    EXPECT_TRUE(w->Text8->text().isEmpty());
}

TEST_F(BBSTest, AFailedUploadLogsNothingAndKeepsTheBody) {
    // A folder where the attachment would go: the host refuses to store over it.
    const QString file = folder.root() + u"/taken.bin"_s;
    ASSERT_TRUE(writeBytes(file, "abc"));
    // A directory at the attachment's target path makes the remote store fail.
    ASSERT_TRUE(QDir().mkpath(remote(u"/html/bin/taken.bin"_s)));
    dialog.answers = {file};
    Ombrix::BBS* w = open();
    w->Command4_Click();
    fill(w, u"本文"_s);
    w->Command1_Click();
    EXPECT_EQ(w->Label4->text(), kCannotPost);
    EXPECT_EQ(w->Text4->toPlainText(), u"本文"_s);
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(BBSTest, PostsOnlyOntoABoardReceivedWhole) {
    Ombrix::BBS* w = open();
    fill(w, u"本文"_s);
    // With the mail box empty the post is refused before any transfer.
    w->Text3->clear();
    w->Command1_Click();
    EXPECT_EQ(w->Label4->text(), u"全部の欄を埋めてください"_s);

    fill(w, u"本文"_s);
    // A wrong FTP password in Sites.ini makes the receive that comes before the post fail;
    // WriteIniString returns "1" on success.
    ASSERT_EQ(WriteIniString(u"FTP"_s, u"Password"_s, u"wrong"_s, folder.file(u"\\Sites.ini"_s)), u"1"_s);
    w->Command1_Click();
    EXPECT_EQ(w->Label4->text(), kCannotPost);
    EXPECT_TRUE(w->Text1->toPlainText().isEmpty()); // the failed receive shows an empty board
    EXPECT_EQ(readBytes(remote(u"/html/mes/bbs.dat"_s)), seed);
    EXPECT_EQ(w->Text4->toPlainText(), u"本文"_s);
    EXPECT_TRUE(log().isEmpty());

    w->Command1_Click();
    EXPECT_EQ(w->Label4->text(), kCannotPost); // an empty board is never posted onto
}

TEST_F(BBSTest, IntervalBox) {
    Ombrix::BBS* w = open();
    const struct {
        const char* text;
        bool allowed;
        const char* status;
        const char* after;
    } cases[] = {
        {"5", false, "時間が早すぎます", "5"},
        {"100", true, "支障ありません", "100"},
        {"", true, "支障ありません", "30"},
        {"70", true, "支障ありません", "70"},
    };
    for (const auto& c : cases) {
        w->Text6->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(w->Check1->isEnabled(), c.allowed) << c.text;
        EXPECT_EQ(w->Label4->text(), QString::fromUtf8(c.status)) << c.text;
        EXPECT_EQ(w->Text6->text(), QString::fromUtf8(c.after)) << c.text;
    }
    // 70 s is more than the timer can take.
    w->Check1->setChecked(true);
    EXPECT_TRUE(w->Timer1.isActive());
    // The tick is called directly instead of waiting for the timer to fire.
    w->Timer1_Timer();
    EXPECT_EQ(w->Label4->text(), u"エラーが発生しました 受信ボタンを押してください"_s);
    EXPECT_FALSE(w->Timer1.isActive());
    // The error stops Timer1 but leaves the check box ticked.
    EXPECT_TRUE(w->Check1->isChecked());
}

TEST_F(BBSTest, AutomaticReceive) {
    Ombrix::BBS* w = open();
    // The board is cleared first so that its return can only come from the tick's receive.
    w->Text1->clear();
    w->Text6->setText(u"40"_s);
    w->Check1->setChecked(true);
    w->Timer1_Timer();
    EXPECT_EQ(w->Text1->toPlainText(), shown(seed));
    EXPECT_EQ(w->Label4->text(), u"待機"_s);
    // The box holds seconds: 40 becomes a 40000 ms interval.
    EXPECT_EQ(w->Timer1.interval(), 40000);
    EXPECT_FALSE(QFile::exists(folder.file(u"\\bbs.dat"_s)));

    // A board that never arrives ends the automatic receive after a bounded number of tries.
    ASSERT_EQ(WriteIniString(u"FTP"_s, u"Password"_s, u"wrong"_s, folder.file(u"\\Sites.ini"_s)), u"1"_s);
    w->Timer1_Timer();
    EXPECT_EQ(w->Label4->text(), u"エラーが発生しました 受信ボタンを押してください"_s);
    EXPECT_FALSE(w->Timer1.isActive());
}

// The board takes longer than any fixed wait of a few seconds to arrive.
class SlowBBSTest : public BBSTest {
protected:
    // At 50 bytes per second the seeded board takes longer to arrive than a wait of a few seconds.
    void SetUp() override { start({.ftp = true, .ftpBytesPerSecond = 50}); }
};

TEST_F(SlowBBSTest, AThrottledBoardIsReceivedWholeAndATickMeanwhileIsSkipped) {
    Ombrix::BBS* w = Ombrix::BBS::load();
    w->Timer2.stop();
    bool busyDuringTick = false;
    // A zero-delay single shot runs inside the event loop that Command2_Click waits in, so the
    // tick lands while the receive is still in progress.
    QTimer::singleShot(0, w, [&] {
        busyDuringTick = w->busy();
        w->Timer1_Timer();
    });
    w->Command2_Click();
    EXPECT_TRUE(busyDuringTick);
    // The tick during the receive is skipped, so it leaves no error on Inet2's last result.
    EXPECT_TRUE(w->Inet2->lastExecuteResult().error.isEmpty()) << "the tick downloaded";
    EXPECT_EQ(w->Text1->toPlainText(), shown(seed));

    fill(w, u"遅い回線から"_s);
    w->Command1_Click();
    // After the throttled receive the board is whole, so the post is appended after the full seed.
    EXPECT_TRUE(readBytes(remote(u"/html/mes/bbs.dat"_s)).startsWith(seed + cp932(u"\r\n\r\n名前 : 太郎"_s)));
    EXPECT_EQ(log(), cp932(u"書き込み成功\r\n"_s));
}

// The farewell ends the event loop while a board is on its way: the wait gives up at once
// instead of running its loop again and again, and leaves the transfer to end by itself.
TEST_F(SlowBBSTest, TheApplicationQuittingEndsTheWaitForAReceive) {
    Ombrix::BBS* w = Ombrix::BBS::load();
    w->Timer2.stop();
    // The exit is queued to run inside the receive's wait loop.
    QTimer::singleShot(0, w, [] { QCoreApplication::exit(0); });
    w->Command2_Click();
    // Back before the board could have arrived.
    const QString shownBoard = w->Text1->toPlainText();
    // The transfer still under way is cancelled so it does not outlive the test.
    w->Inet2->Cancel();
    // The quit holds for every later loop of this process until a new exec clears it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    // This exec runs the queued quit and returns, clearing the pending exit for the tests that
    // follow.
    QCoreApplication::exec();
    // The receive was abandoned, so the board shown is not the seed.
    EXPECT_NE(shownBoard, shown(seed));
}

} // namespace
