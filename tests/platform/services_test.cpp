// Clock and pacing, message boxes and launchers: the doubles tests use, and the checks the
// real implementations make before they hand anything to the desktop.
#include "platform/testing/clock.h"
#include "platform/testing/launcher.h"
#include "platform/testing/messagebox.h"

#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <map>

#include <gtest/gtest.h>

namespace {

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    // One second before midnight, so that advancing by 1000 ms crosses into the next day.
    const QDateTime start(QDate(2003, 8, 1), QTime(23, 59, 59));
    {
        // The manual clock answers platform::clock() only while clock is in scope.
        testing_support::Installed<platform::ManualClock> clock(start);
        EXPECT_EQ(platform::clock().now(), start);
        // advance takes milliseconds: 23:59:59 plus 1000 ms is 00:00:00 on 2 August.
        clock.advance(1000);
        EXPECT_EQ(platform::clock().now(), QDateTime(QDate(2003, 8, 2), QTime(0, 0, 0)));
    }
    EXPECT_GT(platform::clock().now().date().year(), 2003); // the system clock again
}

TEST(Clock, PacingScalesPauses) {
    EXPECT_EQ(platform::pacingFactor(), 0.0); // set by the test entry point
    platform::pause(60000);                   // returns at once at factor 0
    // A negative factor reads back as 0.
    platform::setPacingFactor(-1);
    EXPECT_EQ(platform::pacingFactor(), 0.0);
}

TEST(MessageBox, RecorderKeepsTextIconAndTitle) {
    testing_support::Installed<platform::RecordingMessageBox> recorder;
    // The recorder returns whatever answer is set, here No for a Yes/No box.
    recorder.answer = platform::MsgResult::No;
    EXPECT_EQ(
        platform::messageBox("既に起動しています", platform::MsgIcon::Critical, "エラー", platform::MsgButtons::YesNo),
        platform::MsgResult::No);
    // With only the text given, the record shows an empty title and no icon.
    platform::messageBox("起動できません");
    ASSERT_EQ(recorder.records.size(), 2);
    EXPECT_EQ(recorder.records[0].text, "既に起動しています");
    EXPECT_EQ(recorder.records[0].icon, platform::MsgIcon::Critical);
    EXPECT_EQ(recorder.records[0].title, "エラー");
    EXPECT_EQ(recorder.records[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(recorder.records[1].title, "");
    EXPECT_EQ(recorder.records[1].icon, platform::MsgIcon::None);
}

TEST(MessageBox, LogFileTakesOneLinePerMessage) {
    testing_support::TempProgramFolder folder;
    const QString log = folder.file("\\messages.log");
    // With this variable set, messageBox writes to the log and returns at once instead of showing
    // a box.
    qputenv("OMBRIX_MESSAGE_LOG", log.toUtf8());
    EXPECT_EQ(
        platform::messageBox("一行目\r\n二行目", platform::MsgIcon::Information, "", platform::MsgButtons::YesNoCancel),
        platform::MsgResult::Yes);
    EXPECT_EQ(platform::messageBox("起動できませんでした", platform::MsgIcon::Warning, "エラー"),
              platform::MsgResult::Ok);
    qunsetenv("OMBRIX_MESSAGE_LOG");
    // One line per message: title, icon name and text separated by tabs, with the text's CR LF
    // written as the two characters \n.
    EXPECT_EQ(QString::fromUtf8(testing_support::readBytes(log)),
              "\tInformation\t一行目\\n二行目\nエラー\tWarning\t起動できませんでした\n");
}

TEST(MessageBox, RealBoxShowsPlainTextAndJapaneseButtons) {
    std::map<QMessageBox::StandardButton, QString> captions;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // The timer fires once the modal box runs its event loop; the lambda reads the active box,
    // then clicks No to end it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        format = box->textFormat();
        for (QAbstractButton* button : box->buttons())
            captions[box->standardButton(button)] = button->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(platform::messageBox("<b>台風</b>を削除しますか?", platform::MsgIcon::Question, "確認",
                                   platform::MsgButtons::YesNoCancel),
              platform::MsgResult::No);
    EXPECT_EQ(text, "<b>台風</b>を削除しますか?");
    // The text is shown as plain text, so the <b> tags appear literally instead of as bold.
    EXPECT_EQ(format, Qt::PlainText);
    const std::map<QMessageBox::StandardButton, QString> expected{
        {QMessageBox::Yes, "はい(&Y)"}, {QMessageBox::No, "いいえ(&N)"}, {QMessageBox::Cancel, "キャンセル"}};
    EXPECT_EQ(captions, expected);

    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        captions.clear();
        for (QAbstractButton* button : box->buttons())
            captions[box->standardButton(button)] = button->text();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(platform::messageBox("保存しますか?", platform::MsgIcon::None, "", platform::MsgButtons::OkCancel),
              platform::MsgResult::Cancel);
    EXPECT_EQ(captions, (std::map<QMessageBox::StandardButton, QString>{{QMessageBox::Ok, "OK"},
                                                                        {QMessageBox::Cancel, "キャンセル"}}));
}

TEST(MessageBox, AShortBoxIsWideEnoughForItsTitle) {
    const QString title = QStringLiteral("台風自動検出 - 長いタイトルの確認");
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The width is read while the box is shown, before OK closes it.
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    platform::messageBox(QStringLiteral("OK"), platform::MsgIcon::None, title);
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The box is wider than the title drawn in bold by more than 100 pixels.
    EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(title) + 100);
}

TEST(Launcher, DoublesRecordWhatWouldHaveStarted) {
    testing_support::Installed<platform::RecordingUrlOpener> opener;
    testing_support::Installed<platform::RecordingProcessLauncher> launcher;
    // startProcess returns the result set on the recording launcher, here false.
    launcher.result = false;
    EXPECT_TRUE(platform::openUrl("http://127.0.0.1:8080/index.html"));
    // The arguments are recorded as given, the one holding a blank and a semicolon included.
    EXPECT_FALSE(platform::startProcess("/opt/ombrix/update.exe", {"--quiet", "a b; rm -rf /"}, "/opt/ombrix"));

    EXPECT_EQ(opener.urls, QStringList{"http://127.0.0.1:8080/index.html"});
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, "/opt/ombrix/update.exe");
    EXPECT_EQ(launcher.starts[0].arguments, (QStringList{"--quiet", "a b; rm -rf /"}));
    EXPECT_EQ(launcher.starts[0].workingFolder, "/opt/ombrix");
}

TEST(Launcher, OnlyWebPagesAndLocalFilesAreOpened) {
    testing_support::TempProgramFolder folder;
    struct Case {
        QString text;
        QString expected; // empty: refused
    } cases[] = {
        {"http://127.0.0.1/a?b=c", "http://127.0.0.1/a?b=c"},
        {"HTTPS://example.jp/", "https://example.jp/"},
        {"file:///tmp/index.html", "file:///tmp/index.html"},
        {"/tmp/Glimora.html", "file:///tmp/Glimora.html"},
        {"C:\\typ\\index.html", QUrl::fromLocalFile(folder.driveC() + "/typ/index.html").toString()},
        {"mailto:someone@example.jp", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.jp/x", ""},
        {"http:///nohost", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = platform::urlToOpen(c.text);
        EXPECT_EQ(url ? url->toString() : QString(), c.expected) << c.text.toStdString();
    }
}

TEST(Launcher, RealLauncherStartsAProgramWithoutAShell) {
    testing_support::TempProgramFolder folder;
    // A file name with a semicolon and a second command in it; a shell would split it and create
    // "injected".
    const QString marker = folder.file("\\started; touch injected");
    // The argument reaches the program as one word, so the shell syntax in it does nothing.
    ASSERT_TRUE(platform::startProcess("/usr/bin/touch", {marker}, folder.path()));
    // startProcess does not wait for the program, so the test polls for about five seconds at
    // most.
    for (int i = 0; i < 5000 && !QFileInfo::exists(marker); ++i)
        QThread::msleep(1);
    EXPECT_TRUE(QFileInfo::exists(marker));
    EXPECT_FALSE(QFileInfo::exists(folder.file("\\injected")));
    // A program that does not exist makes startProcess report false.
    EXPECT_FALSE(platform::startProcess(folder.file("\\no-such-program")));
}

} // namespace
