// The LED page built from the figures: classes, dot widths, colours and radius numbers.
#include <gtest/gtest.h>

#include "plugins/LED/led_page.h"

using namespace Qt::StringLiterals;
using Glimora::BuildLedPage;

namespace {

// Builds the page for number 16, day 5, hour 9 with the given figures. "(none)" marks no page,
// which no case here expects.
QString page(qint16 pressure, qint16 wind, const QString& storm = {}, const QString& gale = {}) {
    return BuildLedPage(16, 5, 9, pressure, wind, storm, gale).value_or(u"(none)"_s);
}

// A run of n heavy bars, the rule drawn on either side of each header word.
QString bars(int n) {
    return QString(u'━').repeated(n);
}

} // namespace

// A pressure of 1000 or more widens the pressure header bars from 7 to 9, while the wind bars stay
// at 3 for these two-digit winds. The strength word and the lit and unlit cell characters follow
// the figures: 930/64 lights 神 on ■, and 940/54 lights □ on ■.
TEST(BuildLedPage, HeaderWidthsStrengthAndColoursFollowTheFigures) {
    struct Case {
        qint16 pressure, wind;
        int lp, lw;
        QString strength, lit, unlit;
    } cases[] = {
        // The leading "0" of 0965 is not drawn; a "0" elsewhere is.
        {965, 35, 7, 3, u"強い<br>"_s, u"■"_s, u"□"_s},       {1002, 18, 9, 3, u"(弱い)<br>"_s, u"■"_s, u"□"_s},
        {930, 64, 7, 3, u"猛烈な<br>"_s, u"神"_s, u"■"_s},    {940, 54, 7, 3, u"猛烈な<br>"_s, u"□"_s, u"■"_s},
        {950, 44, 7, 3, u"非常に強い<br>"_s, u"■"_s, u"□"_s}, {990, 25, 7, 3, u"(並みの強さ)<br>"_s, u"■"_s, u"□"_s},
        {1000, 16, 9, 3, u"あぼーん<br>"_s, u"■"_s, u"□"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressure);
        const QString text = page(c.pressure, c.wind);
        EXPECT_TRUE(text.contains(u"勢力："_s + c.strength));
        EXPECT_TRUE(text.contains(bars(c.lp) + u"中心気圧（ｈＰａ）"_s + bars(c.lp) + u"　　　　　　　　　 "_s +
                                  bars(c.lw) + u"最大風速（ｍ／ｓ）"_s + bars(c.lw) + u"<BR>"_s));
        EXPECT_FALSE(text.contains(bars(c.lp + 1) + u"中心気圧"_s));
        // No case's page holds 黒 or 白; the cells use the characters listed in the cases instead.
        EXPECT_FALSE(text.contains(u'黒'));
        EXPECT_FALSE(text.contains(u'白'));
        // The top row of the sign is unlit everywhere, with its one extra cell.
        const int drawn = (c.pressure >= 1000 ? 4 : 3) * 7 + 5 + 2 * 7 + 1;
        EXPECT_TRUE(text.contains(u"<BR>"_s + c.unlit.repeated(drawn) + u"<BR>"_s));
        EXPECT_TRUE(text.contains(c.lit));
    }
}

// Numbers keep a sign place, a blank when positive: " 16号", " 5日", "-1時". With no radius given,
// the size reads (ごく小さい).
TEST(BuildLedPage, TitleLineCarriesNumbersWithTheirSignPlace) {
    const QString text = BuildLedPage(16, 5, -1, 965, 35, {}, {}).value();
    EXPECT_TRUE(text.startsWith(
        u"<HTML><BODY bgcolor=#eeeeee>台風 16号　 5日　-1時現在の勢力　大きさ：(ごく小さい)／勢力：強い<br>"_s));
    EXPECT_TRUE(text.endsWith(u"</BODY></HTML>"_s));
}

// The gale radius decides the size from its numbers' average: 500 and 300 average 400, giving 中型,
// while 800 gives 超大型, 600 大型, 200 小型 and 100 ごく小さい. A radius line appears only when its text
// yields a number; "500 300 m" yields none.
TEST(BuildLedPage, StrongRadiusDecidesTheSizeAndRadiusLinesNeedANumber) {
    struct Case {
        QString storm, gale, size;
        bool stormLine, galeLine;
    } cases[] = {
        {u""_s, u"北東500km 南西300km"_s, u"(中型)"_s, false, true},
        {u"全域90km"_s, u"500 300 m"_s, u"(ごく小さい)"_s, true, false},
        {u""_s, u"800km"_s, u"超大型"_s, false, true},
        {u""_s, u"東600K"_s, u"大型"_s, false, true},
        {u""_s, u"200km"_s, u"(小型)"_s, false, true},
        // Numbers beyond the fourth are ignored.
        {u""_s, u"100k 100k 100k 100k 9000k"_s, u"(ごく小さい)"_s, false, true},
        // The last character is never looked at.
        {u""_s, u"5"_s, u"(ごく小さい)"_s, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gale.toStdString());
        const QString text = page(965, 35, c.storm, c.gale);
        EXPECT_TRUE(text.contains(u"大きさ："_s + c.size + u"／"_s));
        EXPECT_EQ(text.contains(u"<BR>暴風半径(25m/s以上) "_s + c.storm), c.stormLine);
        EXPECT_EQ(text.contains(u"<BR>強風半径(15m/s以上) "_s + c.gale), c.galeLine);
    }
}

// 白 and 黒 typed into a radius become □ and ■ in the printed line.
TEST(BuildLedPage, CellCharactersTypedIntoARadiusAreRecoloured) {
    const QString text = page(965, 35, {}, u"白黒300km"_s);
    EXPECT_TRUE(text.contains(u"<BR>強風半径(15m/s以上) □■300km</BODY></HTML>"_s));
}

// The average is rounded half to even, so 1.5 and 2.5 both give 2. Blanks inside the digits are
// skipped: "1 2 k 9" reads as 12, and the final 9 is never looked at. A number as large as
// 3000000000 gives no result at all.
TEST(RadiusNumbers, AverageRoundsHalfToEvenAndOverflowIsRefused) {
    EXPECT_EQ(Glimora::radiusNumbers(u"1k 2k"_s)->average, 2);    // 1.5
    EXPECT_EQ(Glimora::radiusNumbers(u"1k 4k"_s)->average, 2);    // 2.5
    EXPECT_EQ(Glimora::radiusNumbers(u"1 2 k 9"_s)->average, 12); // blanks skipped
    EXPECT_EQ(Glimora::radiusNumbers(u"x"_s)->count, 0);
    EXPECT_FALSE(Glimora::radiusNumbers(u"3000000000km"_s));
}

// Text is trimmed and rounded half to even (964.5 to 964, 965.5 to 966) before the range check. So
// 32767.5 becomes 32768 and is refused, and exponents, trailing signs, words and empty text give
// nothing.
TEST(ToInteger16, AcceptsNumbersOfTheSigned16BitRange) {
    struct Case {
        QString text;
        std::optional<qint16> value;
    } cases[] = {
        {u"965"_s, 965},     {u" -12 "_s, -12},     {u"964.5"_s, 964}, {u"965.5"_s, 966},
        {u"32767"_s, 32767}, {u"-32768"_s, -32768}, {u""_s, {}},       {u"abc"_s, {}},
        {u"40000"_s, {}},    {u"32767.5"_s, {}},    {u"1e3"_s, {}},    {u"9-"_s, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Glimora::toInteger16(c.text), c.value) << c.text.toStdString();
}
