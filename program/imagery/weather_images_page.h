#pragma once
// The weather images page (page 2 of the entrance): the tiles' captions, the error label and
// the saved pictures. The tiles and the download archive come with their own issue; until then
// the tab's branch has nothing to load.

#include "program/shell/entrance_page.h"

#include <QStringList>

namespace common {
class ClickLabel;
}

namespace Ombrix {

class WeatherImagesPage : public EntrancePage {
public:
    explicit WeatherImagesPage(QWidget* parent = nullptr);

    // Tab 3: loads the saved pictures into the tiles, only the first time.
    bool ShowSavedWeatherImages() { return true; }
    bool tabBranch() override { return ShowSavedWeatherImages(); }

    common::ClickLabel* Label38 = nullptr; // "エラー情報"

    // The eleven file names of the tiles, as the start-up built them.
    QStringList WeatherFileNames;
    bool WeatherTilesLoaded = false;
};

} // namespace Ombrix
