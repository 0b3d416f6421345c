#pragma once
// The update page (page 5 of the entrance): the update check of the maker's server. The check
// itself comes with its own issue; until then the tab's branch has nothing to start.

#include "program/shell/entrance_page.h"

namespace common {
class ClickLabel;
}

namespace Ombrix {

class UpdatePage : public EntrancePage {
public:
    explicit UpdatePage(QWidget* parent = nullptr);

    // Tab 4: starts the update check (Timer3 of this page).
    bool StartUpdateCheck() { return true; }
    bool tabBranch() override { return StartUpdateCheck(); }

    common::ClickLabel* Label36 = nullptr; // "最新のアップデートを確認する"
};

} // namespace Ombrix
