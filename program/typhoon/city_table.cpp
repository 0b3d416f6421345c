/*
 * Holds a fixed table of places and turns one of them into the page addresses its click fetches.
 * The first thirty rows have map item 0 and become the nested "場所" menu; the last twelve are
 * labels placed on regional maps by longitude and latitude. findCity scans the table for a control
 * name, cityTable hands out the whole array, and cityRequest builds today's and the week's
 * addresses through portalPage. The entries are static, so pointers and references into the table
 * stay valid while the program runs.
 */
#include "city_table.h"

#include "core/sites.h"

using namespace Qt::StringLiterals;

namespace Ombrix::city_weather {

namespace {

// Map labels repeat the area, today and week values of the matching menu entry, for example
// Label44 and fukuoka2 both carry 40184671, 2330 and 1470, so either way of choosing the place
// fetches the same pages.
constexpr CityEntry kCities[] = {
    {"wattukanai", u"北海道>道北>稚内", 0, u"稚内", "40193404", "1010", "1010", 0, 0},
    {"asahikawa", u"北海道>道北>旭川", 0, u"旭川", "40193404", "1050", "1040", 0, 0},
    {"rumoi", u"北海道>道北>留萌", 0, u"留萌", "40193404", "1060", "", 0, 0},
    {"abashiri", u"北海道>道東>網走", 0, u"網走", "40193406", "1020", "1020", 0, 0},
    {"kitami", u"北海道>道東>北見", 0, u"北見", "40193406", "1030", "", 0, 0},
    {"monbetsu", u"北海道>道東>紋別", 0, u"紋別", "40193406", "1040", "", 0, 0},
    {"kushiro", u"北海道>道東>釧路", 0, u"釧路", "40193406", "1070", "1030", 0, 0},
    {"nemuro", u"北海道>道東>根室", 0, u"根室", "40193406", "1080", "", 0, 0},
    {"obihiro", u"北海道>道東>帯広", 0, u"帯広", "40193406", "1090", "", 0, 0},
    {"sapporo", u"北海道>道央>札幌", 0, u"札幌", "40193403", "1120", "1060", 0, 0},
    {"iwamisawa", u"北海道>道央>岩見沢", 0, u"岩見沢", "40193403", "1130", "", 0, 0},
    {"kuttutyan", u"北海道>道央>倶知安", 0, u"倶知安", "40193403", "1140", "", 0, 0},
    {"muronann", u"北海道>道南>室蘭", 0, u"室蘭", "40193405", "1100", "1050", 0, 0},
    {"uraga", u"北海道>道南>浦賀", 0, u"浦賀", "40193405", "1110", "", 0, 0},
    {"hakodate", u"北海道>道南>函館", 0, u"函館", "40193405", "1150", "1070", 0, 0},
    {"esa", u"北海道>道南>江差", 0, u"江差", "40193405", "1160", "", 0, 0},
    {"aomori2", u"東北>青森>青森", 0, u"青森", "40184640", "1170", "1080", 0, 0},
    {"akita2", u"東北>秋田>秋田", 0, u"秋田", "40184642", "1220", "1100", 0, 0},
    {"morioka", u"東北>岩手>盛岡", 0, u"盛岡", "40184643", "1250", "1090", 0, 0},
    {"yamagata2", u"東北>山形>山形", 0, u"山形", "40184644", "1300", "", 0, 0},
    {"hikone", u"滋賀>彦根", 0, u"彦根", "40184653", "1990", "1320", 0, 0},
    {"ootsu", u"滋賀>大津", 0, u"大津", "40184653", "2000", "", 0, 0},
    {"kyoto", u"京都", 0, u"京都", "40184654", "1970", "1330", 0, 0},
    {"osaka", u"大阪", 0, u"大阪", "40184655", "1960", "1350", 0, 0},
    {"kobe", u"兵庫>神戸", 0, u"神戸", "40184656", "2010", "1370", 0, 0},
    {"toyooka", u"兵庫>豊岡", 0, u"豊岡", "40184656", "2020", "", 0, 0},
    {"himeji", u"兵庫>姫路", 0, u"姫路", "40184656", "2030", "", 0, 0},
    {"hiro2", u"広島>広島", 0, u"広島", "40184662", "2080", "1410", 0, 0},
    {"fukuoka2", u"福岡>福岡", 0, u"福岡", "40184671", "2330", "1470", 0, 0},
    {"oki2", u"沖縄>沖縄", 0, u"沖縄", "30222257", "2630", "1550", 0, 0},
    {"Label44", u"福岡", 1, u"福岡", "40184671", "2330", "1470", 130.4, 33.6},
    {"Label45", u"沖縄", 1, u"沖縄", "30222257", "2630", "1550", 127.7, 26.3},
    {"Label46", u"広島", 3, u"広島", "40184662", "2080", "1410", 132.45, 34.4},
    {"Label47", u"兵庫", 4, u"神戸", "40184656", "2010", "1370", 134.75, 35.05},
    {"Label48", u"大阪", 4, u"大阪", "40184655", "1960", "1350", 135.5, 34.55},
    {"Label49", u"京都", 4, u"京都", "40184654", "1970", "1330", 135.55, 35.3},
    {"Label50", u"滋賀", 4, u"彦根", "40184653", "1990", "1320", 136.15, 35.05},
    {"Label51", u"青森", 8, u"青森", "40184640", "1170", "1080", 140.7, 40.8},
    {"Label52", u"秋田", 8, u"秋田", "40184642", "1220", "1100", 140.1, 39.7},
    {"Label53", u"岩手", 8, u"盛岡", "40184643", "1250", "1090", 141.15, 39.7},
    {"Label54", u"山形", 8, u"山形", "40184644", "1300", "", 140.3, 38.3},
    {"Label58", u"北海道 札幌", 9, u"札幌", "40193403", "1120", "1060", 141.35, 43.06},
};

// Fills the query with page number, area and point, then lets sites::url resolve the MobileWeather
// role; for sapporo with page "1" the path is weather/results.html?u0=1&u1=40193403&u2=1120.
QString portalPage(const char* page, const CityEntry& entry, const char* point) {
    return common::sites::url(common::sites::Role::MobileWeather,
                              u"weather/results.html?u0=%1&u1=%2&u2=%3"_s.arg(
                                  QLatin1String(page), QLatin1String(entry.area), QLatin1String(point)));
}

} // namespace

std::span<const CityEntry> cityTable() {
    return kCities;
}

// Linear scan in table order, case-sensitive; the first matching control wins and nullptr means no
// entry has that name.
const CityEntry* findCity(const QString& control) {
    for (const CityEntry& entry : kCities)
        if (control == QLatin1String(entry.control))
            return &entry;
    return nullptr;
}

// The exception tests the control name, so only the menu item osaka takes the fixed page; the map
// label Label48 with the same values still gets the portal pages. Otherwise today uses page "1"
// and the week page "3".
CityRequest cityRequest(const CityEntry& entry, Design design) {
    // The second design asks the broadcaster's daily page for the menu's 大阪, without a week.
    if (design == Design::WIC2 && QLatin1String(entry.control) == "osaka"_L1)
        return {common::sites::url(common::sites::Role::MobileBroadcaster, u"i/weather/daywest/dw1.htm"_s),
                QString::fromUtf16(entry.city),
                {}};
    // An empty week string, as for rumoi, yields an empty weekUrl, which FetchWeekForecast takes
    // as no week page.
    const bool hasWeek = *entry.week != '\0';
    return {portalPage("1", entry, entry.today), QString::fromUtf16(entry.city),
            hasWeek ? portalPage("3", entry, entry.week) : QString()};
}

} // namespace Ombrix::city_weather
