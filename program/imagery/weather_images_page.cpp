#include "weather_images_page.h"

#include "common/click_label.h"
#include "common/windows.h"

namespace Ombrix {

WeatherImagesPage::WeatherImagesPage(QWidget* parent) : EntrancePage(parent) {
    Label38 = new common::ClickLabel(QStringLiteral("エラー情報"), this);
    Label38->setStyleSheet(QStringLiteral("color: grey;"));
    common::placeTwips(Label38, 240, 2400, 1560, 240);
}

} // namespace Ombrix
