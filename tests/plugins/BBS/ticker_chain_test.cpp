// The five ticker lists: one sample page against golden lines, and small texts that tell the
// lists apart.
#include "ticker_chain.h"

#include "tests/support/sample_sites.h"

#include <gtest/gtest.h>

using BBS::StripTyphoonPageTicker;
using BBS::TickerList;

namespace {

// The full-width ideographic space, which the classic lists keep between the fields of the line.
const QString W = QString(QChar(0x3000));

} // namespace

// Number of steps in each list; adding or dropping a step in any list shows up here first.
TEST(TickerChain, ListsHaveTheirStepCounts) {
    EXPECT_EQ(BBS::tickerChain(TickerList::Canonical).size(), 59u);
    EXPECT_EQ(BBS::tickerChain(TickerList::T4).size(), 60u);
    EXPECT_EQ(BBS::tickerChain(TickerList::T5).size(), 53u);
    EXPECT_EQ(BBS::tickerChain(TickerList::C1).size(), 56u);
    EXPECT_EQ(BBS::tickerChain(TickerList::C2).size(), 47u);
}

// One sample page goes through all five lists. Canonical, T4 and T5 agree on it, and so do C1 and
// C2, so only the small cases below tell the lists apart.
TEST(TickerChain, SamplePageThroughAllFiveLists) {
    const QString page = testing_support::SampleSites::pageText("typhoon/typ/typ_17.htm");
    ASSERT_FALSE(page.isEmpty());
    // Compact tags are stripped, but the quoted picture of step 39 is found only after the
    // quotes are gone, so its name stays; the classic lists keep the rule's "HR".
    const QString compact = QStringLiteral("IMGSRC=typ_5.gif%1一覧予報円70%");
    const QString tail = QStringLiteral("FONTCOLOR=#DD0000暴風域に入る地域は厳重に警戒してください。");
    // compact's %1 stays empty for the new-style line and becomes HR for the classic one. The
    // new-style line runs its fields together, while the classic one keeps the wide blanks between
    // them.
    const QString newStyle = QStringLiteral("台風17号台風17号17号9月12日21時気象庁発表中心位置 N,25度10分E,131度40分"
                                            "進行方向、速さ北西20km/h中心気圧950hPa最大風速40m/s") +
                             compact.arg(QString()) + tail;
    const QString classic =
        QStringLiteral("台風17号HR台風17号HR") + W + QStringLiteral("第17号") + W + QStringLiteral("9月12日21時") + W +
        QStringLiteral("気象庁発表中心位置") + W + QStringLiteral("N,25度10分E,131度40分進行方向、速さ") + W +
        QStringLiteral("北西20km/h中心気圧") + W + QStringLiteral("950hPa") + W + QStringLiteral("最大風速") + W +
        QStringLiteral("40m/s") + compact.arg(QStringLiteral("HR")) + tail;

    EXPECT_EQ(StripTyphoonPageTicker(page, "17", TickerList::Canonical), newStyle);
    EXPECT_EQ(StripTyphoonPageTicker(page, "17", TickerList::T4), newStyle);
    EXPECT_EQ(StripTyphoonPageTicker(page, "17", TickerList::T5), newStyle);
    EXPECT_EQ(StripTyphoonPageTicker(page, "17", TickerList::C1), classic);
    EXPECT_EQ(StripTyphoonPageTicker(page, "17", TickerList::C2), classic);
}

// One input text with the expected line for each list. T4 has no field of its own because it is
// checked against canonical.
struct ListCase {
    const char* what;
    QString text;
    QString n;
    QString canonical, t5, c1, c2; // T4 always gives the canonical line
};

// Notable cases: lower-case <br> loses only its brackets, giving "abrb". A picture named for a
// number goes only when the asked number matches. Text with an empty number passes unchanged.
TEST(TickerChain, CasesThatTellTheListsApart) {
    const QString credit = QStringLiteral("国際気象海洋（株）");
    const std::vector<ListCase> cases = {
        {"latitude mark", "北緯 25度", "17", " N,25度", " N,25度", "N,25度", "N,25度"},
        {"wide blank and 第 stay on the classic board", W + "第17号", "17", "17号", "17号", W + "第17号", W + "第17号"},
        {"T5 removes 第 before the credit", credit + "第提供", "17", credit + "提供", "", "第", credit + "第提供"},
        {"only C1 removes 提供 alone", "株提供", "17", "株提供", "株提供", "株", "株提供"},
        {"classic keeps the HR residue", "<HR>", "17", "", "", "HR", "HR"},
        {"lower-case tags are not tags to the lists", "a<br>b", "17", "abrb", "abrb", "abrb", "abrb"},
        {"the picture of this number goes", "<IMGSRC=typ_17.gif>x", "17", "x", "x", "x", "x"},
        {"the picture of another number stays", "<IMGSRC=typ_17.gif>x", "18", "IMGSRC=typ_17.gifx",
         "IMGSRC=typ_17.gifx", "IMGSRC=typ_17.gifx", "IMGSRC=typ_17.gifx"},
        {"line breaks go", "x\r\ny", "17", "xy", "xy", "xy", "xy"},
        {"no typhoon", "台風が見つかりません", "", "台風が見つかりません", "台風が見つかりません",
         "台風が見つかりません", "台風が見つかりません"},
    };
    // SCOPED_TRACE names the failing case, and each case runs through all five lists.
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StripTyphoonPageTicker(c.text, c.n, TickerList::Canonical), c.canonical);
        EXPECT_EQ(StripTyphoonPageTicker(c.text, c.n, TickerList::T4), c.canonical);
        EXPECT_EQ(StripTyphoonPageTicker(c.text, c.n, TickerList::T5), c.t5);
        EXPECT_EQ(StripTyphoonPageTicker(c.text, c.n, TickerList::C1), c.c1);
        EXPECT_EQ(StripTyphoonPageTicker(c.text, c.n, TickerList::C2), c.c2);
    }
}

// Cleaning the stored number for the classic board removes the word, the 号 and the blanks: "台風 23
// 号" gives "23". Empty input stays empty.
TEST(TickerChain, ClassicNumberCleaning) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"17", "17"},
        {"台風 23 号", "23"},
        {"台風23号", "23"},
        {"23 号", "23"},
        // The blanks go before " 発生" is looked for, so the word stays.
        {"23 発生", "23発生"},
        {"", ""},
    };
    // The stored text is streamed so that a failing case shows its input.
    for (const auto& [stored, n] : cases)
        EXPECT_EQ(BBS::cleanClassicNumber(stored), n) << stored.toStdString();
}
