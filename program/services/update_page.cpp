#include "update_page.h"

#include "common/windows.h"
#include "program/shell/entrance_widgets.h"

namespace Ombrix {

UpdatePage::UpdatePage(QWidget* parent) : EntrancePage(parent) {
    Label36 = new ActiveLabel(QStringLiteral("最新のアップデートを確認する"), this);
    common::placeTwips(Label36, 360, 1320, 3600, 270);
}

} // namespace Ombrix
