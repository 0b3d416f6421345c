#include "update_page.h"

#include "common/click_label.h"
#include "common/windows.h"

namespace Ombrix {

UpdatePage::UpdatePage(QWidget* parent) : EntrancePage(parent) {
    Label36 = new common::ClickLabel(QStringLiteral("最新のアップデートを確認する"), this);
    common::placeTwips(Label36, 360, 1320, 3600, 270);
}

} // namespace Ombrix
