// The typhoon information window against the sample sites: loading, failure, saving, printing.
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/codepage.h"
#include "platform/testing/messagebox.h"
#include "platform/testing/clock.h"
#include "program/typhoon/typhoon.h"
#include "program/typhoon/typhoon_page.h"
#include "tests/support/sample_sites.h"
#include "tests/support/sample_sites_test.h"
#include "tests/support/installed.h"
#include "tests/support/temp_program_folder.h"

using namespace Qt::StringLiterals;
using testing_support::readBytes;

namespace {

class TyphoonWindow : public testing_support::SampleSitesTest {
protected:
    void TearDown() override {
        if (Ombrix::Typhoon* w = Ombrix::Typhoon::loaded())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Writes the number into Typhoon.ini in the test's program folder; the test expects "1" back
    // from the write.
    void setNumber(const QString& number) {
        ASSERT_EQ(WriteIniString(u"Typhoon"_s, u"Number"_s, number, folder.file(u"\\Typhoon.ini"_s)), u"1"_s);
    }

    // Opens the window as "台風情報を見る" does and runs its loader at once.
    Ombrix::Typhoon* openLoaded() {
        Ombrix::Typhoon* window = Ombrix::Typhoon::showWindow();
        // Calling the loader's slot directly runs the whole load synchronously instead of waiting
        // for the timer.
        window->Timer2_Timer();
        return window;
    }

    static void click(QWidget* window, const char* label) {
        auto* widget = window->findChild<QLabel*>(QString::fromLatin1(label));
        ASSERT_TRUE(widget) << label;
        // A real mouse click is sent, so the labels' click handling itself is exercised.
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    QString pdfPath(const char* name) const { return folder.root() + u"/"_s + QString::fromLatin1(name); }

    Ombrix::PrinterSource pdfPrinter(const QString& path) {
        // Each print asks the source for a new PDF printer writing to the same path, so a later
        // print replaces the file's contents.
        return [path] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            return printer;
        };
    }

    testing_support::Installed<platform::RecordingMessageBox> messages;
};

int pdfPageCount(const QByteArray& pdf) {
    // "/Type /Page" is counted only when followed by a newline, a CR, a space or a slash, so
    // "/Type /Pages" entries are not counted as pages.
    return static_cast<int>(pdf.count("/Type /Page\n")) + static_cast<int>(pdf.count("/Type /Page\r")) +
           static_cast<int>(pdf.count("/Type /Page ")) + static_cast<int>(pdf.count("/Type /Page/"));
}

TEST_F(TyphoonWindow, ShowsTheStrippedPageAndTheCourseImage) {
    setNumber(u"台風 12 号 発生"_s);
    Ombrix::Typhoon* window = openLoaded();

    QString expected =
        Ombrix::StripTyphoonPageText(testing_support::SampleSites::pageText(u"typhoon/typ/typ_12.htm"_s), u"12"_s);
    expected.replace(u"\r\n"_s, u"\n"_s);
    EXPECT_EQ(window->text(), expected);
    EXPECT_TRUE(window->text().contains(u"西北西へ毎時20km～25kmで進んでいます。"_s));
    EXPECT_EQ(window->picture().size(), QSize(360, 270));
    EXPECT_FALSE(window->findChild<QWidget*>(u"Picture2"_s)->isVisible());
    EXPECT_EQ(window->findChild<QProgressBar*>(u"ProgressBar1"_s)->value(), 100);
    // After the load, the loader timer has stopped and the resize timer is running.
    EXPECT_FALSE(window->findChild<QTimer*>(u"Timer2"_s)->isActive());
    EXPECT_TRUE(window->findChild<QTimer*>(u"Timer1"_s)->isActive());
    EXPECT_TRUE(sites->requests().contains(u"GET /typhoon/typ/typ_12.htm 200"_s));

    // One second later the window fits around the text box and the picture; the sample picture
    // is shorter than the text box, which stays whole.
    window->Timer1_Timer();
    EXPECT_EQ(window->size(), QSize(545 + 360 + 13, 72 + 441 + 53));
    EXPECT_FALSE(window->findChild<QTimer*>(u"Timer1"_s)->isActive());
}

TEST_F(TyphoonWindow, ShowingAgainFetchesNothing) {
    setNumber(u"12"_s);
    Ombrix::Typhoon* window = openLoaded();
    sites->clearRequests();
    // A second showWindow returns the same window without restarting the loader, so no request is
    // made.
    EXPECT_EQ(Ombrix::Typhoon::showWindow(), window);
    EXPECT_FALSE(window->findChild<QTimer*>(u"Timer2"_s)->isActive());
    EXPECT_TRUE(sites->requests().isEmpty());
}

TEST_F(TyphoonWindow, AFailedPageShowsTheErrorAndStaysClosable) {
    struct Case {
        const char* name;
        QString number;
        bool fetches;
    };
    const QList<Case> cases = {
        {"a page the site does not have", u"23"_s, true},
        {"a fallback candidate is no number, so it never reaches an address", u"台風\u3000第 5号"_s, false},
        {"no number at all", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setNumber(c.number);
        sites->clearRequests();
        Ombrix::Typhoon* window = openLoaded();
        EXPECT_EQ(window->text(), u"エラーが発生しました"_s);
        EXPECT_FALSE(window->findChild<QWidget*>(u"Picture2"_s)->isVisible());
        // Only the missing page reaches the site; numbers that don't clean to digits make no
        // /typhoon/ request at all.
        EXPECT_EQ(sites->requests().filter(u"/typhoon/"_s).size(), c.fetches ? 1 : 0)
            << sites->requests().join('\n').toStdString();

        QPointer<Ombrix::Typhoon> closing(window);
        // Label7 closes the window even after a failed load, and the flush below then deletes it.
        click(window, "Label7");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(closing.isNull());
        EXPECT_EQ(Ombrix::Typhoon::loaded(), nullptr);
    }
}

TEST_F(TyphoonWindow, WithoutTheCourseImageTheWindowKeepsItsSize) {
    setNumber(u"12"_s);
    // Pointing the weatherimage role at a status-500 address makes the course image fail while the
    // page still loads.
    ASSERT_EQ(WriteIniString(u"Sites"_s, u"weatherimage"_s, sites->httpAddress() + u"__status/500/"_s,
                             folder.file(u"\\Sites.ini"_s)),
              u"1"_s);
    Ombrix::Typhoon* window = openLoaded();
    const QSize before = window->size();
    EXPECT_TRUE(window->picture().isNull());
    EXPECT_TRUE(window->text().contains(u"台風12号"_s));
    window->Timer1_Timer();
    EXPECT_EQ(window->size(), before);
}

TEST_F(TyphoonWindow, SaveAsWritesTheTextInCp932) {
    // The fixed clock makes the saved file name predictable: 2003-08-01 12:34:56 gives
    // Ombrix(20030801123456).txt.
    testing_support::Installed<platform::ManualClock> clock(QDateTime(QDate(2003, 8, 1), QTime(12, 34, 56)));
    setNumber(u"11"_s);
    Ombrix::Typhoon* window = openLoaded();

    click(window, "Label2");
    const QString path = folder.file(u"\\Save\\Ombrix(20030801123456).txt"_s);
    EXPECT_EQ(readBytes(path), Ombrix::savedTextBytes(window->text()));
    EXPECT_TRUE(readBytes(path).contains(platform::codepage::toCp932Lossy(u"  台風11号が発生しました。\r\n"_s)));

    // A second save within the same second replaces the first.
    window->findChild<QPlainTextEdit*>(u"Text1"_s)->setPlainText(u"メモ"_s);
    click(window, "Label2");
    // The new text replaces the old file instead of being appended, and no second file appears.
    EXPECT_EQ(readBytes(path), QByteArray::fromHex("83818382") + "\r\n");
    EXPECT_EQ(QDir(folder.file(u"\\Save"_s)).entryList(QDir::Files).size(), 1);
}

TEST_F(TyphoonWindow, SaveAsIntoAnUnwritablePlaceIsSilent) {
    setNumber(u"12"_s);
    Ombrix::Typhoon* window = openLoaded();
    // A file where the folder should be: nothing can be saved, and nothing is said.
    ASSERT_TRUE(testing_support::writeBytes(folder.file(u"\\Save"_s), "x"));
    click(window, "Label2");
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_EQ(readBytes(folder.file(u"\\Save"_s)), QByteArray("x"));
}

TEST_F(TyphoonWindow, PrintsTheTextAndThePictureToPdf) {
    setNumber(u"12"_s);
    Ombrix::Typhoon* window = openLoaded();

    const QString textPdf = pdfPath("text.pdf");
    window->setPrinterSource(pdfPrinter(textPdf));
    click(window, "Label4");
    const QByteArray text = readBytes(textPdf);
    EXPECT_TRUE(text.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(text), 1);
    EXPECT_TRUE(text.contains("/Font"));
    // The text print holds fonts and no image; the picture is printed only through Label5.
    EXPECT_FALSE(text.contains("/Subtype /Image"));

    // A long text goes on over further pages.
    window->findChild<QPlainTextEdit*>(u"Text1"_s)->setPlainText(QStringList(200, u"台風12号 北上中"_s).join('\n'));
    click(window, "Label4");
    EXPECT_GT(pdfPageCount(readBytes(textPdf)), 1);

    const QString picturePdf = pdfPath("picture.pdf");
    window->setPrinterSource(pdfPrinter(picturePdf));
    click(window, "Label5");
    const QByteArray picture = readBytes(picturePdf);
    EXPECT_TRUE(picture.startsWith("%PDF"));
    EXPECT_TRUE(picture.contains("/Subtype /Image"));
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(TyphoonWindow, PrintingWithoutAPrinterSaysSo) {
    setNumber(u"12"_s);
    Ombrix::Typhoon* window = openLoaded();
    // A null printer from the source makes each of the two print actions raise the same message,
    // and the window stays loaded.
    window->setPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    click(window, "Label4");
    click(window, "Label5");
    ASSERT_EQ(messages.records.size(), 2);
    EXPECT_EQ(messages.records[0].text, u"印刷できませんでした"_s);
    EXPECT_TRUE(Ombrix::Typhoon::loaded());
}

TEST(TyphoonAddresses, OnlyDigitsBecomeAPath) {
    testing_support::TempProgramFolder folder;
    using common::sites::Role;
    EXPECT_EQ(Ombrix::typhoonPageUrl(u"12"_s), common::sites::url(Role::TyphoonInfo, u"typ/typ_12.htm"_s));
    EXPECT_EQ(Ombrix::typhoonCourseImageUrl(), common::sites::url(Role::WeatherImage, u"cww/image/typh_a.jpg"_s));
    // Anything other than plain digits, including an empty string, a leading ideographic space, a
    // path step or a trailing '#', gives an empty address.
    for (const QString& bad : {u"\u3000第 5"_s, u"../12"_s, u"12#"_s, u""_s})
        EXPECT_EQ(Ombrix::typhoonPageUrl(bad), QString()) << bad.toStdString();
}

} // namespace
