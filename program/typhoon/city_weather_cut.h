#pragma once
// Cutting the mobile weather portal's city pages into what the city weather window shows.
// The pages are matched by fixed markers, so each step takes the window's previous state and
// returns the next: a field that no step reaches keeps what it showed.

#include <QString>
#include <QStringList>

#include <array>

namespace Ombrix::city_weather {

enum class Pictogram { None, Sun, Cloud, Rain };

// The pictogram of a decimal character reference the pages use; None for any other text.
Pictogram pictogramOf(const QString& code);
// "晴", "曇" or "雨"; "" for None.
QString pictogramName(Pictogram pictogram);

struct TodayPanel {
    QString Label7 = QStringLiteral("天気予報");
    QString Label8;
    Pictogram Image3 = Pictogram::None;
    Pictogram Image9 = Pictogram::None;
    QString Label9 = QStringLiteral("00-06:");
    QString Label10 = QStringLiteral("06-12:");
    QString Label11 = QStringLiteral("12-18:");
    QString Label12 = QStringLiteral("18-24:");
    QString Label6 = QStringLiteral("最高気温");
    QString Label5 = QStringLiteral("洗濯指数");
};

struct WeekColumn {
    QString Label28 = QStringLiteral("?日");
    Pictogram Image14 = Pictogram::None;
    QString Label30;
    Pictogram Image15 = Pictogram::None;
    QString Label33 = QStringLiteral("天気予報:");
    QString Label29 = QStringLiteral("最高気温:");
    QString Label31 = QStringLiteral("最低気温:");
    QString Label32 = QStringLiteral("降水確率:");
};

constexpr int kWeekColumns = 5;
using WeekPanel = std::array<WeekColumn, kWeekColumns>;

// What a fetch resets before the download: the bands, the temperature and the laundry index.
// The forecast text and the pictograms keep the previous city's until the cut replaces them.
TodayPanel resetToday(TodayPanel panel);

// The part of today's page from the first ")<BR>" (130 characters), cleaned for the line cut;
// "" when the page has no ")<BR>".
QString todayPart(const QString& page);
// The part of the week page from the first "発表" (450 characters, LF as CR LF); "" when none.
QString weekPart(const QString& page);

// The lines a part gives back once written as one line of a text file and read again.
QStringList partLines(const QString& part);

struct TodayCut {
    bool ok = false;  // false: the window ends in its error
    TodayPanel panel; // what the window shows, also after a failure part-way
};

// Pictograms, rain bands, laundry index and highest temperature from the part's lines over
// the panel as it stands after resetToday.
TodayCut readToday(QStringList lines, TodayPanel panel);
// The whole cut of today's page: reset, part, lines, read.
TodayCut cutToday(const QString& page, const TodayPanel& previous);

// The five columns from the week part's lines, starting from their reset captions. Only the
// first five matches of each kind are shown.
WeekPanel readWeek(QStringList lines);
WeekPanel cutWeek(const QString& page);

} // namespace Ombrix::city_weather
