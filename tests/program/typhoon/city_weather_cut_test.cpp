// Cutting the mobile portal's city pages: today's panel from a small page over the previous
// city's state, and the five week columns.
#include <gtest/gtest.h>

#include "program/typhoon/city_weather_cut.h"

using namespace Qt::StringLiterals;
using namespace Ombrix::city_weather;

namespace {

const QString kSun = u"&#63647;"_s, kCloud = u"&#63648;"_s, kRain = u"&#63649;"_s;

// Today's page in either layout: with the rain heading on a line of its own the bands begin
// on the fourth line of the cut and the laundry index sits on the eighth; without, on the
// third and the seventh.
QString todayPage(const QString& codes, bool headingLine, const QString& laundry = u"洗濯指数:70"_s) {
    QString page = u"<html><body>\n浦賀の天気<BR>\n今日 8日(月)<BR>\n"_s + codes + u"<BR>\n最高気温:25℃<BR>\n"_s;
    page += headingLine ? u"降水確率:<BR>\n00-06時 10%<BR>\n"_s : u"降水確率:00-06時 10%<BR>\n"_s;
    page += u"06-12時 20%<BR>\n12-18時 30%<BR>\n18-24時 40%<BR>\n"_s + laundry + u"<BR>\n</body></html>\n"_s;
    return page;
}

void expectToday(const TodayPanel& got, const TodayPanel& want) {
    EXPECT_EQ(got.Label7, want.Label7);
    EXPECT_EQ(got.Label8, want.Label8);
    EXPECT_EQ(got.Image3, want.Image3);
    EXPECT_EQ(got.Image9, want.Image9);
    EXPECT_EQ(got.Label9, want.Label9);
    EXPECT_EQ(got.Label10, want.Label10);
    EXPECT_EQ(got.Label11, want.Label11);
    EXPECT_EQ(got.Label12, want.Label12);
    EXPECT_EQ(got.Label6, want.Label6);
    EXPECT_EQ(got.Label5, want.Label5);
}

TEST(CityWeatherCut, TodayPanelFromEachPictogramLineAndLayout) {
    // The previous city showed sun | sun.
    TodayPanel previous;
    previous.Label7 = u"天気予報 : 晴 | 晴"_s;
    previous.Label8 = u"|"_s;
    previous.Image3 = Pictogram::Sun;
    previous.Image9 = Pictogram::Sun;
    previous.Label6 = u"最高気温: 30℃"_s;

    TodayPanel filled;
    filled.Label9 = u"00-06: 10%"_s;
    filled.Label10 = u"06-12: 20%"_s;
    filled.Label11 = u"12-18: 30%"_s;
    filled.Label12 = u"18-24: 40%"_s;
    filled.Label5 = u"洗濯指数 70"_s;
    auto panel = [&](QString label7, QString label8, Pictogram image3, Pictogram image9, QString label6) {
        TodayPanel p = filled;
        p.Label7 = label7;
        p.Label8 = label8;
        p.Image3 = image3;
        p.Image9 = image9;
        p.Label6 = label6;
        return p;
    };
    const QString withValue = u"最高気温: 25℃"_s, withoutValue = u"最高気温:"_s;

    const struct {
        const char* name;
        QString codes;
        bool headingLine;
        TodayPanel want;
    } cases[] = {
        {"sun | rain", kSun + u"|"_s + kRain, true,
         panel(u"天気予報 : 晴 | 雨"_s, u"|"_s, Pictogram::Sun, Pictogram::Rain, withValue)},
        {"cloud / sun", kCloud + u"/"_s + kSun, true,
         panel(u"天気予報 : 曇 / 晴"_s, u"/"_s, Pictogram::Cloud, Pictogram::Sun, withValue)},
        // One code alone clears the second picture and the separator.
        {"cloud alone", kCloud, true, panel(u"天気予報 : 曇"_s, u""_s, Pictogram::Cloud, Pictogram::None, withValue)},
        // An unknown first code keeps the previous city's text and picture.
        {"unknown | cloud", u"&#63650;|"_s + kCloud, true,
         panel(u"天気予報 : 晴 | 晴 | 曇"_s, u"|"_s, Pictogram::Sun, Pictogram::Cloud, withValue)},
        // Bands from the third line; the laundry index then stands where the temperature would.
        {"bands on the third line", kRain, false,
         panel(u"天気予報 : 雨"_s, u""_s, Pictogram::Rain, Pictogram::None, withoutValue)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TodayCut cut = cutToday(todayPage(c.codes, c.headingLine), previous);
        EXPECT_TRUE(cut.ok);
        expectToday(cut.panel, c.want);
    }
}

TEST(CityWeatherCut, TodayFailsWithoutItsMarkerOrLines) {
    TodayPanel previous;
    previous.Label7 = u"天気予報 : 晴"_s;
    previous.Image3 = Pictogram::Sun;

    // No ")<BR>": an empty part, one empty line, an error.
    EXPECT_EQ(todayPart(u"<html><body>準備中です<BR>\n</body></html>\n"_s), QString());
    EXPECT_EQ(partLines(QString()), QStringList{QString()});
    const TodayCut none = cutToday(u"<html><body>準備中です<BR>\n</body></html>\n"_s, previous);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.panel.Label9, u"00-06:"_s);
    EXPECT_EQ(none.panel.Label6, u"最高気温:"_s);

    // A laundry line without ":" fails after the bands are shown.
    const TodayCut noColon = cutToday(todayPage(kSun, true, u"洗濯指数 70"_s), previous);
    EXPECT_FALSE(noColon.ok);
    EXPECT_EQ(noColon.panel.Label9, u"00-06: 10%"_s);
    EXPECT_EQ(noColon.panel.Label5, u"洗濯指数"_s);

    // A cut too short for the bands.
    EXPECT_FALSE(cutToday(u"今日 8日(月)<BR>\n"_s + kSun + u"<BR>\n最高気温:25℃<BR>\n"_s, previous).ok);
}

TEST(CityWeatherCut, TodayPartIsCleanedAndCut) {
    const QString part = todayPart(todayPage(kSun + u"|"_s + kRain, true));
    EXPECT_TRUE(part.startsWith(kSun + u"|"_s + kRain + u"\r\n最高気温:25℃\r\n\r\n00-06時10%\r\n"_s))
        << part.toStdString();
    EXPECT_FALSE(part.contains(u' '));
    // 130 characters from ")" at most, before cleaning.
    const QString longPage = u")<BR>\n"_s + QString(200, u'x');
    EXPECT_EQ(todayPart(longPage), QString(124, u'x'));
}

QString weekDay(int day, const QString& codes, int high, int low, int rain) {
    return u"%1日\n(火)<BR>\n%2<BR>\n最高気温:%3℃<BR>\n最低気温:%4℃<BR>\n降水確率:%5%<BR>\n"_s.arg(day)
        .arg(codes)
        .arg(high)
        .arg(low)
        .arg(rain);
}

TEST(CityWeatherCut, WeekColumnsFromThePage) {
    QString page = u"<html><body>\n神戸 週間天気<BR>\n8日10時発表<BR>\n"_s;
    page += weekDay(9, kSun + u"/"_s + kCloud, 28, 20, 10);
    page += weekDay(10, kCloud, 27, 21, 30);
    page += weekDay(11, kRain + u"|"_s + kCloud, 24, 19, 70);
    page += weekDay(12, u"&#63650;"_s, 26, 19, 20);
    page += weekDay(13, kSun, 29, 21, 0);
    const WeekPanel week = cutWeek(page);

    EXPECT_EQ(week[0].Label28, u"9日"_s);
    EXPECT_EQ(week[0].Image14, Pictogram::Sun);
    EXPECT_EQ(week[0].Label30, u"/"_s);
    EXPECT_EQ(week[0].Image15, Pictogram::Cloud);
    EXPECT_EQ(week[0].Label33, u"天気予報: 晴 / 曇"_s);
    EXPECT_EQ(week[0].Label29, u"最高気温: 28℃"_s);
    EXPECT_EQ(week[0].Label31, u"最低気温: 20℃"_s);
    EXPECT_EQ(week[0].Label32, u"降水確率: 10%"_s);
    EXPECT_EQ(week[1].Label33, u"天気予報: 曇"_s);
    EXPECT_EQ(week[1].Image15, Pictogram::None);
    EXPECT_EQ(week[2].Label30, u"|"_s);
    EXPECT_EQ(week[2].Label33, u"天気予報: 雨 | 曇"_s);
    EXPECT_EQ(week[3].Label33, u"天気予報:"_s); // an unknown code shows nothing
    EXPECT_EQ(week[3].Image14, Pictogram::None);
    EXPECT_EQ(week[4].Label28, u"13日"_s);
    EXPECT_EQ(week[4].Label32, u"降水確率: 0%"_s);
}

TEST(CityWeatherCut, WeekEdges) {
    const WeekPanel reset{};
    // No "発表": every column keeps its reset captions.
    const WeekPanel none = cutWeek(u"<html><body>\n9日\n(火)<BR>\n"_s + kSun + u"<BR>\n最高気温:28℃<BR>\n"_s);
    for (int k = 0; k < kWeekColumns; ++k) {
        EXPECT_EQ(none[k].Label28, reset[k].Label28);
        EXPECT_EQ(none[k].Label29, u"最高気温:"_s);
        EXPECT_EQ(none[k].Image14, Pictogram::None);
    }

    // Six dates: only the first five columns are filled.
    QString six = u"発表<BR>\n"_s;
    for (int day = 9; day <= 14; ++day)
        six += u"%1日\n(水)<BR>\n"_s.arg(day) + kCloud + u"<BR>\n"_s;
    const WeekPanel five = cutWeek(six);
    EXPECT_EQ(five[4].Label28, u"13日"_s);
    EXPECT_EQ(five[4].Label33, u"天気予報: 曇"_s);

    // A last line holding ")" has no pictogram line: its column stays without a pictogram.
    const WeekPanel last = readWeek({u"発表<BR>"_s, u"9日"_s, u"(火)"_s});
    EXPECT_EQ(last[0].Label28, u"9日"_s);
    EXPECT_EQ(last[0].Image14, Pictogram::None);
    EXPECT_EQ(last[0].Label33, u"天気予報:"_s);

    // 450 characters from "発表", line ends doubled to CR LF.
    EXPECT_EQ(weekPart(u"x発表\n"_s + QString(500, u'y')), u"発表\r\n"_s + QString(447, u'y'));
}

} // namespace
