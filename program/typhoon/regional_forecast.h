#pragma once
// The regional forecast line: a region's forecast page from the typhoon-information site,
// stripped to one line of items and written to "\weather.txt" for the ticker, and the small
// panel of the seven regions that slides out of the entrance's left bar.
//
// The entrance embeds the panel:
//   Frame5* panel = new Frame5(*Inet1, this);      // placed and hidden on the entrance
//   "各地の天気" clicked        -> panel->Label44_Click();
//   left bar picture clicked   -> panel->Image22_Click();

#include "common/click_label.h"

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace common {
class Inet;
}

namespace Ombrix {

// ---- The forecast line ----

// The page text turned into the line written to weather.txt (without its line end).
QString StripRegionalForecast(const QString& page);

// Downloads the page at `address` through `inet`, strips it and replaces "\weather.txt" in
// the program folder with the line in CP932 followed by CR LF. On a failed download (an
// error answer included) or a failed write the old file stays and a message box says so.
// Returns whether the file now holds the page's line.
bool FetchRegionalForecast(common::Inet& inet, const QString& address);

// "yohou/yohou_<k>.htm" on the typhoon-information site.
QString regionalForecastUrl(int region);

// ---- The slide-out panel ----

// The panel's region labels: a press of any button and a left click are told apart.
using ForecastRegionLabel = common::ClickLabel;

// The panel of the seven regions. Its width is the slide state, kept in twips.
class Frame5 : public QWidget {
    Q_OBJECT
public:
    // Where the panel sits on the entrance and how far it slides, in twips.
    static constexpr int kLeft = 1440;
    static constexpr int kTop = 3840;
    static constexpr int kHeight = 1695;
    static constexpr int kOpenWidth = 1455;
    static constexpr int kStep = 10;

    // Downloads go through `inet`, the entrance's transfer control, which must outlive the panel.
    Frame5(common::Inet& inet, QWidget* entrance);

    int widthTwips() const { return widthTwips_; }

    void Label44_Click(); // "各地の天気": slide out from width 0
    void Image22_Click(); // the left bar picture: slide back in
    void Timer12_Timer();
    void Timer13_Timer();

    // The regions, k = 0 .. 6; Label68 fetches on a press of any button, the others on a click.
    void Label63_Click() { chooseRegion(0); }
    void Label66_Click() { chooseRegion(1); }
    void Label68_MouseDown() { chooseRegion(2); }
    void Label90_Click() { chooseRegion(3); }
    void Label91_Click() { chooseRegion(4); }
    void Label92_Click() { chooseRegion(5); }
    void Label93_Click() { chooseRegion(6); }

    ForecastRegionLabel* Label63 = nullptr; // 北海道
    ForecastRegionLabel* Label66 = nullptr; // 東北地方
    ForecastRegionLabel* Label68 = nullptr; // 関東甲信地方
    ForecastRegionLabel* Label90 = nullptr; // 東海北陸地方
    ForecastRegionLabel* Label91 = nullptr; // 近畿地方
    ForecastRegionLabel* Label92 = nullptr; // 中国四国地方
    ForecastRegionLabel* Label93 = nullptr; // 九州地方

    QTimer Timer12; // opening
    QTimer Timer13; // closing

private:
    void chooseRegion(int region);
    void setWidthTwips(int twips);

    common::Inet& inet_;
    int widthTwips_ = 0;
};

} // namespace Ombrix
