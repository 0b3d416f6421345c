// The regional forecast line: the strip chain on small pages, and the fetch that writes
// weather.txt against the sample sites.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/transfer.h"
#include "core/codepage.h"
#include "platform/testing/messagebox.h"
#include "program/typhoon/regional_forecast.h"
#include "tests/support/held_sites.h"
#include "tests/support/sample_sites.h"
#include "tests/support/sample_sites_test.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/installed.h"

using namespace Qt::StringLiterals;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

// StripRegionalForecast checked on small pages. For example, in "北海道  晴れ  くもり  雨" the head 北海道 and
// the 晴 after the first pair of blanks go, and the remaining pairs of blanks become " , ". The
// result is "れ , くもり , 雨".
TEST(ForecastChain, PagesToLines) {
    struct Case {
        const char* what;
        QString page;
        QString line;
    };
    const QList<Case> cases = {
        {"two blanks separate items; the text before the first separator and the first character after it go",
         u"北海道  晴れ  くもり  雨"_s, u"れ , くもり , 雨"_s},
        {"three blanks leave one blank at the start of the next item", u"見出し  晴れ   くもり"_s, u"れ ,  くもり"_s},
        {"four blanks join the two cells", u"見出し  晴れ    くもり  雨"_s, u"れくもり , 雨"_s},
        {"no pair of blanks: every occurrence of the first character goes, no separator", u"くもり時々雨 くもり"_s,
         u"もり時々雨 もり"_s},
        {"the head goes wherever it recurs", u"見出し  晴  見出し  晴れ"_s, u" , れ"_s},
        {"markup, digits and letters go; temperatures and percentages vanish whole",
         u"見出し<TD ALIGN=\"left\" NOWRAP>・東京 30℃ 60% 晴れ</TD>"_s, u"東京 ,  晴れ"_s},
        {"the fixed phrases and single characters go",
         u"見出し  ・トップページへ戻る地域名  晴れ夜はくもり  今日明日天気予報降水確率夜明け後くもり"_s,
         u" , 晴れはくもり , けくもり"_s},
        {"Hokkaido's heading goes whole",
         u"<H3>北海道　府県天気予報 8月 20日11時（気象庁発表）国際気象海洋（株）提供　"
         u"<A HREF=\"../yohou.html\">戻る</A></H3>  見出し  晴れ"_s,
         u"出し , 晴れ"_s},
        {"the other regions' heading loses its date", u"東北地方　府県天気予報 8月 20日11時（気象庁発表）  ・晴れ"_s,
         u"晴れ"_s},
        {"LF line ends", u"見出し  晴れ\n  くもり  雨\n"_s, u"れ , くもり , 雨"_s},
        {"CR LF line ends leave no CR in the line", u"見出し  晴れ\r\n  くもり  雨\r\n"_s, u"れ , くもり , 雨"_s},
        {"a CR LF between two blanks keeps them apart", u"見出し  晴れ \r\n くもり"_s, u"れ  くもり"_s},
        {"a lone CR goes too", u"見出し  晴れ\rくもり"_s, u"れくもり"_s},
        {"an empty page gives an empty line", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ombrix::StripRegionalForecast(c.page), c.line);
    }
}

// Fixture on the sample sites: it provides the program folder, the running site, a message-box
// recorder and the transfer control.
class ForecastFetch : public testing_support::SampleSitesTest {
protected:
    QString weatherTxt() const { return folder.file(u"\\weather.txt"_s); }

    // What a sample page becomes, taken through the chain (for the tests that are about files).
    static QByteArray lineOf(int region) {
        // The page text is run through the same chain and written lossily in CP932 with CR LF,
        // which is what a fetch of that region should leave in weather.txt.
        const QString page = testing_support::SampleSites::pageText(u"typhoon/yohou/yohou_%1.htm"_s.arg(region));
        return platform::codepage::toCp932Lossy(Ombrix::StripRegionalForecast(page)) + "\r\n";
    }

    testing_support::Installed<platform::RecordingMessageBox> messages;
    common::Inet inet;
};

TEST_F(ForecastFetch, WritesTheLineInCp932WithCrLf) {
    // The Kanto page has CR LF line ends; worked through by hand.
    EXPECT_TRUE(Ombrix::FetchRegionalForecast(inet, Ombrix::regionalForecastUrl(2)));
    const QString line =
        u" 最高気温 ,  ,  東京都 , 晴れくもり , くもり時々晴れ ,  神奈川県 , 晴れ , くもり ,  長野県 , "
        u"くもり夕方から雨 , 雨"_s;
    // toCp932 yields an optional. It is dereferenced here, so the expected line must convert to
    // CP932 with nothing lost.
    EXPECT_EQ(readBytes(weatherTxt()), *platform::codepage::toCp932(line) + "\r\n");
    EXPECT_TRUE(sites->requests().contains(u"GET /typhoon/yohou/yohou_2.htm 200"_s));
    EXPECT_TRUE(messages.records.isEmpty());
    // Only weather.txt matches weather*, so no other weather file is left in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList({u"weather*"_s}, QDir::Files), QStringList{u"weather.txt"_s});
}

// The page held back by the site: the thread goes on meanwhile; the line is written as before.
// Within a window that is closed meanwhile, nothing is written and nothing is said.
TEST_F(ForecastFetch, AHeldPageLeavesTheThreadFree) {
    for (bool closeMeanwhile : {false, true}) {
        SCOPED_TRACE(closeMeanwhile);
        QFile::remove(weatherTxt());
        QWidget window;
        window.show();
        common::Inet owned(&window);
        bool fetched = false;
        // runWhileHeld holds the page back while the fetch runs, and the second callable runs
        // during the hold. timerFired and postedDelivered show that timers and posted events were
        // still delivered while the fetch waited.
        const testing_support::HeldRun run = testing_support::runWhileHeld(
            *sites, [&] { fetched = Ombrix::FetchRegionalForecast(owned, Ombrix::regionalForecastUrl(5)); },
            [&] {
                if (closeMeanwhile)
                    window.close();
            });
        EXPECT_TRUE(run.timerFired);
        EXPECT_TRUE(run.postedDelivered);
        // Closing the owning window makes the fetch report false, write no file and show no
        // message.
        EXPECT_EQ(fetched, !closeMeanwhile);
        EXPECT_EQ(QFile::exists(weatherTxt()), !closeMeanwhile);
        if (!closeMeanwhile) {
            EXPECT_EQ(readBytes(weatherTxt()), lineOf(5));
        }
        EXPECT_TRUE(messages.records.isEmpty());
        // Events posted by this run are delivered before the next run builds its own window.
        QCoreApplication::sendPostedEvents();
    }
}

TEST_F(ForecastFetch, AFailedDownloadKeepsTheOldFileAndSaysSo) {
    ASSERT_TRUE(writeBytes(weatherTxt(), "old\r\n"));
    // A 404, a 500 and a cut connection all go the same way: the fetch reports false, the old file
    // stays, and one warning is shown.
    const QStringList addresses = {
        sites->httpAddress() + u"__status/404/typhoon/yohou/yohou_0.htm"_s,
        sites->httpAddress() + u"__status/500/typhoon/yohou/yohou_0.htm"_s,
        sites->httpAddress() + u"__cut/typhoon/yohou/yohou_0.htm"_s,
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        // The records are cleared for each address, so each case must show exactly one message of
        // its own.
        messages.records.clear();
        EXPECT_FALSE(Ombrix::FetchRegionalForecast(inet, address));
        EXPECT_EQ(readBytes(weatherTxt()), "old\r\n");
        ASSERT_EQ(messages.records.size(), 1);
        EXPECT_EQ(messages.records[0].text, u"天気予報を取得できませんでした"_s);
        EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
    }
}

TEST_F(ForecastFetch, AnEmptyPageLeavesOnlyTheLineEnd) {
    ASSERT_TRUE(writeBytes(weatherTxt(), "old\r\n"));
    EXPECT_TRUE(Ombrix::FetchRegionalForecast(inet, sites->httpAddress() + u"__empty/typhoon/yohou/yohou_0.htm"_s));
    // An empty page still replaces the old file, leaving only CR LF.
    EXPECT_EQ(readBytes(weatherTxt()), "\r\n");
}

TEST_F(ForecastFetch, TheLaterRegionWins) {
    EXPECT_TRUE(Ombrix::FetchRegionalForecast(inet, Ombrix::regionalForecastUrl(5)));
    EXPECT_TRUE(Ombrix::FetchRegionalForecast(inet, Ombrix::regionalForecastUrl(0)));
    EXPECT_EQ(readBytes(weatherTxt()), lineOf(0));
    // The two regions' lines differ, so the check above really shows that the later fetch replaced
    // the earlier one.
    EXPECT_NE(lineOf(0), lineOf(5));
}

TEST_F(ForecastFetch, AFileThatCannotBeWrittenIsReported) {
    // A folder where the file should be: nothing can replace it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"weather.txt"_s));
    // Writing fails because a folder has the file's name. The fetch reports false, says it could
    // not save, and leaves the folder in place.
    EXPECT_FALSE(Ombrix::FetchRegionalForecast(inet, Ombrix::regionalForecastUrl(1)));
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"天気予報を保存できませんでした"_s);
    EXPECT_TRUE(QFileInfo(weatherTxt()).isDir());
}

TEST(ForecastAddress, OnTheTyphoonInformationSite) {
    testing_support::TempProgramFolder folder;
    ASSERT_EQ(WriteIniString(u"Sites"_s, u"typhoon"_s, u"http://127.0.0.1:1/t/"_s, folder.file(u"\\Sites.ini"_s)),
              u"1"_s);
    EXPECT_EQ(Ombrix::regionalForecastUrl(6), u"http://127.0.0.1:1/t/yohou/yohou_6.htm"_s);
}

} // namespace
