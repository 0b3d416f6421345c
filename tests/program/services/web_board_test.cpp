// The web board and the survey against the sample maker: the board newest first, the bytes of
// each request as the server decodes them, and failed requests.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/transfer.h"
#include "core/codepage.h"
#include "platform/testing/messagebox.h"
#include "program/services/infrm.h"
#include "program/services/softbbs.h"
#include "program/services/web_board.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites_test.h"

using namespace Qt::StringLiterals;

namespace {

// Lossy CP932 bytes of text, used as the bytes the server is expected to decode.
QByteArray cp932(const QString& text) {
    return platform::codepage::toCp932Lossy(text);
}

// Each record is name, an unused field, message and date; a two-field line is skipped, <br>
// becomes a line break, and entries come out newest first with a blank line between.
TEST(WebBoardText, NewestFirstSkippingShortLines) {
    EXPECT_EQ(Ombrix::FormatWebBoard(u"A,x,あ,d1\r\nshort,line\r\nB,x,い<br>う,d2\r\n"_s),
              u"名前 : B 日付 : d2\nい\nう\n\n名前 : A 日付 : d1\nあ"_s);
    EXPECT_TRUE(Ombrix::FormatWebBoard(QString()).isEmpty());
}

class WebBoardTest : public testing_support::SampleSitesTest {
protected:
    // The board window is reached through a static accessor, so it is closed here and pending
    // deferred deletions are run to have it gone before the next test.
    void TearDown() override {
        if (Ombrix::softbbs* w = Ombrix::softbbs::loaded())
            w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The raw query of the last request for `script`, "" when there was none.
    QByteArray lastQuery(const QString& script) const {
        // Log lines are method, target and protocol; of those whose path before ? ends with
        // script, the last one wins.
        QByteArray query;
        for (const QString& request : sites->requests()) {
            const QStringList parts = request.split(u' ');
            if (parts.size() == 3 && parts[1].section(u'?', 0, 0).endsWith(script))
                query = parts[1].section(u'?', 1).toLatin1();
        }
        return query;
    }

    // Points the maker entry at the server's 404 path; WriteIniString returns "1" when it wrote.
    void breakMaker() {
        ASSERT_EQ(WriteIniString(u"Sites"_s, u"maker"_s, sites->httpAddress() + u"__status/404/maker/"_s,
                                 folder.file(u"\\Sites.ini"_s)),
                  u"1"_s);
    }

    testing_support::Installed<platform::RecordingMessageBox> messages;
};

TEST_F(WebBoardTest, ShowsTheBoardNewestFirst) {
    Ombrix::softbbs* w = Ombrix::softbbs::showWindow();
    w->Label1_Click();
    EXPECT_EQ(w->Text1->toPlainText(),
              u"名前 : 投稿者Ｃ 日付 : 2003/08/01 12:00:00\n三つ目の書き込み\n\n"
              u"名前 : 投稿者Ｂ 日付 : 2003/08/01 11:00:00\n二つ目です\n台風が近づいています\n\n"
              u"名前 : 投稿者Ａ 日付 : 2003/08/01 10:00:00\n最初の書き込みです"_s);
}

TEST_F(WebBoardTest, PostsNameAndMessageAsTheirCp932BytesAndReceives) {
    Ombrix::softbbs* w = Ombrix::softbbs::showWindow();
    w->Text2->setText(u"太郎 & 花子"_s);
    w->Text3->setPlainText(u"一行目\n100% + 足す & #1"_s);
    w->Label2_Click();

    const QByteArray query = lastQuery(u"bbs/soft.php"_s);
    ASSERT_TRUE(query.startsWith("name")) << query.constData();
    // The query is "name", the name, "&msg=" and the message; &, space and % in the texts arrive
    // percent-encoded, so splitting at "&msg=" is exact. The message's LF is sent as CR.
    const qsizetype split = query.indexOf("&msg=");
    ASSERT_GT(split, 0);
    EXPECT_EQ(QByteArray::fromPercentEncoding(query.mid(4, split - 4)), cp932(u"太郎 & 花子"_s));
    EXPECT_EQ(QByteArray::fromPercentEncoding(query.mid(split + 5)), cp932(u"一行目\r100% + 足す & #1"_s));
    // After posting, the board is read again with the new entry first.
    EXPECT_TRUE(w->Text1->toPlainText().startsWith(u"名前 : 太郎 & 花子 日付 : "_s))
        << w->Text1->toPlainText().toStdString();
    EXPECT_TRUE(w->Text1->toPlainText().contains(u"\n一行目\n100% + 足す & #1\n\n名前 : 投稿者Ｃ"_s));
    EXPECT_TRUE(messages.records.isEmpty());
}

// A name with an accented letter and an emoji, and a message with accented letters, have no CP932
// form; each is refused with one message and no request.
TEST_F(WebBoardTest, TextTheCodePageCannotHoldIsRefusedAndNothingIsSent) {
    Ombrix::softbbs* w = Ombrix::softbbs::showWindow();
    const struct {
        const char* name;
        QString user, message;
    } cases[] = {{"name", u"José\U0001F600"_s, u"本文"_s}, {"message", u"太郎"_s, u"café naïve"_s}};
    for (const auto& c : cases) {
        messages.records.clear();
        sites->clearRequests();
        w->Text2->setText(c.user);
        w->Text3->setPlainText(c.message);
        w->Label2_Click();
        ASSERT_EQ(messages.records.size(), 1) << c.name;
        EXPECT_EQ(messages.records[0].text, u"使用できない文字が含まれています"_s) << c.name;
        EXPECT_TRUE(sites->requests().isEmpty()) << c.name;
    }

    // The survey likewise: a comment it cannot hold is not reported as sent.
    Ombrix::infrm survey;
    survey.Text3->setPlainText(u"naïve"_s);
    messages.records.clear();
    sites->clearRequests();
    survey.Send_Click();
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"使用できない文字が含まれています"_s);
    EXPECT_TRUE(sites->requests().isEmpty());
}

// The failed post and the failed reload each report the error; the typed text and the shown board
// stay as they were.
TEST_F(WebBoardTest, AFailedRequestSaysSoAndKeepsWhatWasThere) {
    Ombrix::softbbs* w = Ombrix::softbbs::showWindow();
    w->Label1_Click();
    const QString board = w->Text1->toPlainText();
    breakMaker();
    sites->clearRequests();
    w->Text3->setPlainText(u"消えない本文"_s);
    w->Label2_Click();
    w->Label1_Click();
    ASSERT_EQ(messages.records.size(), 2);
    for (const platform::MessageRecord& m : messages.records)
        EXPECT_EQ(m.text, u"エラーが発生しました"_s);
    EXPECT_EQ(w->Text3->toPlainText(), u"消えない本文"_s);
    EXPECT_EQ(w->Text1->toPlainText(), board);
    EXPECT_EQ(sites->requests().size(), 2); // the failed post did not receive
}

// The answers go in one Inv parameter joined by a literal backslash and n; Text1 counts only with
// the fourth Option1 choice, an empty name becomes 名無しさん, and the comment's LF becomes CR LF.
TEST_F(WebBoardTest, SurveySendsTheAnswersAsTheirCp932Bytes) {
    const struct {
        const char* name;
        int option1;
        QString other;
        int option2;
        QString userName;
        QString comment;
        QString sent;
    } cases[] = {
        {"defaults", 0, u"無視される"_s, 0, u"名無し"_s, QString(),
         u"ホームページで\\n天気情報を収集のため\\n 名前:名無し"_s},
        {"other_with_text_empty_name", 3, u"友人から"_s, 2, QString(), QString(),
         u"その他\\n友人から\\n台風情報\\n 名前:名無しさん"_s},
        {"comment", 1, QString(), 3, u"花子"_s, u"a & b # c %\n二行目"_s,
         u"お天気ちゃんねるで\\n趣味で\\n 名前:花子\\n コメント:\\na & b # c %\r\n二行目"_s},
    };
    for (const auto& c : cases) {
        messages.records.clear();
        Ombrix::infrm form;
        form.Option1[c.option1]->setChecked(true);
        form.Text1->setText(c.other);
        form.Option2[c.option2]->setChecked(true);
        form.Text2->setText(c.userName);
        form.Text3->setPlainText(c.comment);
        form.Send_Click();
        const QByteArray query = lastQuery(u"mail.php"_s);
        ASSERT_TRUE(query.startsWith("Inv=")) << c.name;
        EXPECT_EQ(QByteArray::fromPercentEncoding(query.mid(4)), cp932(c.sent)) << c.name;
        ASSERT_EQ(messages.records.size(), 1) << c.name;
        EXPECT_EQ(messages.records[0].text, u"送信を完了しました"_s) << c.name;
    }
}

// A failed survey gives the error and never the completion message.
TEST_F(WebBoardTest, AFailedSurveyIsNotCompleted) {
    breakMaker();
    Ombrix::infrm form;
    form.Send_Click();
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"エラーが発生しました"_s);
}

} // namespace
