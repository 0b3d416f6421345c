#pragma once
// The places the city weather window offers: the entries of its menu "場所" and the city
// labels of its regional maps, each with the values its click passes to FetchCityWeather.
// Both designs build their menu tree and map labels from this one table.

#include <QString>

#include <span>

namespace Ombrix::city_weather {

enum class Design { WIC, WIC2 };

struct CityEntry {
    const char* control;   // the menu item's or label's name, the same in both designs
    const char16_t* entry; // menu path below "場所" joined by ">", or the map label's caption
    int mapItem;           // 0 for a menu entry, else the Frame1 item that carries the label
    const char16_t* city;  // the name passed
    const char* area;      // u1
    const char* today;     // u2 of today's page
    const char* week;      // u2 of the week page; "" when the place has none
    double longitude;      // where a map label sits
    double latitude;
};

// The 42 entries: the menu in its order, then the map labels by map.
std::span<const CityEntry> cityTable();
const CityEntry* findCity(const QString& control);

struct CityRequest {
    QString todayUrl;
    QString city;
    QString weekUrl; // "" for no week page
};

// What the entry's click passes in the design.
CityRequest cityRequest(const CityEntry& entry, Design design);

} // namespace Ombrix::city_weather
