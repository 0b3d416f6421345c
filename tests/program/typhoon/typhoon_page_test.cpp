// The typhoon page's strip chains, the number cleaning and the saved text, without a window.
#include <gtest/gtest.h>

#include "program/typhoon/typhoon_page.h"
#include "tests/support/sample_sites.h"

using namespace Ombrix;
using namespace Qt::StringLiterals;

TEST(TyphoonPage, BothChainsOverTheSamplePage) {
    struct Case {
        const char* name;
        // Both chains take the page and the typhoon number, so one table drives them.
        QString (*strip)(const QString&, const QString&);
        QStringList lines;
    };
    const QList<Case> cases = {
        {"window",
         &StripTyphoonPageText,
         {u""_s,
          u"台風12号"_s,
          u""_s,
          u""_s,
          u""_s,
          u"台風12号（ラニーニ）"_s,
          u"2003年08月01日09時 発表"_s,
          u"  台風12号が発生しました。"_s,
          u"中心位置　北緯18.2度　東経135.4度"_s,
          u"中心気圧　985hPa"_s,
          u"最大風速　25m/s　最大瞬間風速　35m/s"_s,
          u"西北西へ毎時20km～25kmで進んでいます。"_s,
          u""_s,
          u"予報　24時間後　北緯20.1度　東経133.0度"_s,
          u""_s,
          u"強さ　並の強さ　大きさ　小型"_s,
          u""_s,
          u""_s,
          u"　"_s,
          u""_s,
          u""_s,
          u""_s}},
        {"clipboard",
         &StripTyphoonPageTextClipboard,
         {u""_s,
          u"台風12号"_s,
          u""_s,
          u""_s,
          u""_s,
          u"台風12号（ラニーニ）"_s,
          u"2003年08月01日09時 発表"_s,
          u"台風12号が発生しました。"_s,
          u"中心位置　北緯18.2度　東経135.4度"_s,
          u"中心気圧　985hPa"_s,
          u"最大風速　25m/s　最大瞬間風速　35m/s"_s,
          u"西北西へ毎時20km～25kmで進んでいます。"_s,
          u""_s,
          u"予報　24時間後　北緯20.1度　東経133.0度"_s,
          u"<TABLE BORDER=1>"_s,
          u"<TR><TD>強さ　並の強さ　大きさ　小型</TD></TR></TABLE>"_s,
          u""_s,
          u"台風予想進路図（気象庁発表）"_s,
          u"<A HREF=\"../company/company.htm\">提供　国際気象海洋（株）</A>"_s,
          u""_s,
          u""_s,
          u""_s}},
    };
    // Only the window chain keeps the two leading spaces before 台風12号が発生しました and drops the table
    // tags and the credits; the clipboard chain keeps both.
    const QString page = testing_support::SampleSites::pageText(u"typhoon/typ/typ_12.htm"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Splitting on CR LF keeps empty pieces, so the count of blank lines, including those at
        // the end, is checked too.
        const QStringList got = c.strip(page, u"12"_s).split(u"\r\n"_s);
        EXPECT_EQ(got, c.lines);
    }
}

TEST(TyphoonPage, ChainEdgeCases) {
    struct Case {
        const char* name;
        QString page;
        QString window;
        QString clipboard;
    };
    const QList<Case> cases = {
        {"only <BR> before 予報 becomes a line break", u"a<BR>b<BR>予報c"_s, u"ab\r\n予報c"_s, u"ab\r\n予報c"_s},
        {"the course map of the current number goes, others stay",
         u"<IMG SRC=\"typ_12.gif\"><IMG SRC=\"typ_11.gif\">"_s, u"<IMG SRC=\"typ_11.gif\">"_s,
         u"<IMG SRC=\"typ_11.gif\">"_s},
        {"credits go in the window only", u"提供 国際気象海洋（株） 台風予想進路図（気象庁発表）"_s, u"  "_s,
         u"提供 国際気象海洋（株） 台風予想進路図（気象庁発表）"_s},
        {"red text: the window drops the tag, the clipboard only with two blanks",
         u"<FONT COLOR=\"#DD0000\">  A</FONT><FONT COLOR=\"#DD0000\">B"_s, u"  AB"_s, u"A<FONT COLOR=\"#DD0000\">B"_s},
        {"no rescan of what a step leaves", u"<HE<HEAD>AD>"_s, u"<HEAD>"_s, u"<HEAD>"_s},
        {"case matters", u"<br><Br>"_s, u"<br><Br>"_s, u"<br><Br>"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StripTyphoonPageText(c.page, u"12"_s), c.window);
        EXPECT_EQ(StripTyphoonPageTextClipboard(c.page, u"12"_s), c.clipboard);
    }
    // The step counts are pinned, so adding or removing a step in either chain fails here even if
    // the cases above still pass.
    EXPECT_EQ(typhoonPageSteps().size(), 33u);
    EXPECT_EQ(typhoonPageClipboardSteps().size(), 19u);
}

TEST(TyphoonPage, NumberCleaning) {
    const QList<std::pair<QString, QString>> cases = {
        {u"台風 12 号 発生"_s, u"12"_s},  {u"12"_s, u"12"_s}, {u"台風 7 号 消滅"_s, u"7"_s},
        {u"台風　第 5号"_s, u"　第 5"_s}, {u""_s, u""_s},
    };
    for (const auto& [raw, cleaned] : cases)
        EXPECT_EQ(CleanTyphoonNumber(raw), cleaned) << raw.toStdString();
}

TEST(TyphoonPage, SavedTextNameAndBytes) {
    // The stamp is year, month, day, hour, minute and second, each zero-padded, on a 24-hour
    // clock.
    EXPECT_EQ(savedTextName(QDateTime(QDate(2003, 8, 1), QTime(9, 5, 7))), u"Ombrix(20030801090507).txt"_s);
    EXPECT_EQ(savedTextName(QDateTime(QDate(2003, 12, 31), QTime(23, 59, 59))), u"Ombrix(20031231235959).txt"_s);
    // 台風 (91E4 9597), a line break, "12" and 号 (8D86), every line ended by CR LF.
    EXPECT_EQ(savedTextBytes(u"台風\n12号"_s), QByteArray::fromHex("91e495970d0a31328d860d0a"));
    // Even empty text gives one CR LF, because every line, including an empty last one, is ended.
    EXPECT_EQ(savedTextBytes(QString()), QByteArray("\r\n"));
}
