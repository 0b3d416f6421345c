#pragma once
// The city weather window: today's forecast and the five-day forecast of one city, chosen
// from the menu "場所" or from the clickable maps. One class in two designs, WIC
// ("Ridedid Idudavirozu Zizude") and WIC2 ("Weather Information"); each opens the other
// through "デザイン切り替え", and nothing else opens either.

#include <QList>
#include <QWidget>

#include "city_table.h"
#include "city_weather_cut.h"

class QAction;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QTimer;

namespace common {
class ClickLabel;
class Inet;
} // namespace common

namespace Ombrix {

class CityWeather : public QWidget {
    Q_OBJECT
public:
    using Design = city_weather::Design;

    // Use load(): the designs are one window each.
    explicit CityWeather(Design design);

    // The design's window while it is loaded; load() makes it (and runs its load) once.
    static CityWeather* loaded(Design design);
    static CityWeather* load(Design design);

    Design design() const { return design_; }
    const city_weather::TodayPanel& today() const { return today_; }
    const city_weather::WeekPanel& week() const { return week_; }
    // The Frame1 item in front of the others.
    int frontMap() const;
    // Label25's left edge in twips.
    int label25Left() const { return label25Left_; }

    void FetchCityWeather(const QString& todayUrl, const QString& city, const QString& weekUrl);
    void FetchWeekForecast(const QString& weekUrl);

public Q_SLOTS:
    void Form_Load();
    void Label55_Click();
    void design_Click();
    void Timer1_Timer();

private:
    void buildDesign();
    void buildMenus();
    void buildMaps(int left, int top);
    void regionClick(int item);
    void cityClick(const city_weather::CityEntry& entry);
    void bringToFront(int item);
    void showToday();
    void showWeek();
    void errorEnding();
    QPixmap stock(city_weather::Pictogram pictogram) const;

    Design design_;
    city_weather::TodayPanel today_;
    city_weather::WeekPanel week_;
    bool fetching_ = false;
    int label25Left_ = 0;

    QMenuBar* menuBar_;
    QWidget* body_;
    // Today panel
    QLabel* Label26;
    QLabel* Image3;
    QLabel* Image9;
    QLabel* Label8;
    QLabel* Label7;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label6;
    QLabel* Label5;
    // Week panel, items 0 to 4
    QLabel* Label27;
    QList<QLabel*> Label28, Image14, Label30, Image15, Label33, Label29, Label31, Label32;
    // Stock pictures
    QLabel* Image8;
    QLabel* Image6;
    QLabel* Image7;
    // Map panel
    QList<QLabel*> Frame1;
    common::ClickLabel* Label55;
    QLabel* Label43;
    // Status panel
    QLabel* Label17;
    QLabel* Label16;
    QLabel* Label25;
    QLabel* Image5;
    QLabel* Image11;
    QLabel* Image13;
    QPlainTextEdit* Text1;
    QPlainTextEdit* Text2;
    common::Inet* Inet1;
    common::Inet* Inet2;
    QTimer* Timer1;
};

} // namespace Ombrix
