#pragma once
// The bug report page (page 8 of the entrance): the report titles and the Q&A of the maker's
// server. The sender and the viewer come with their own issue; until then the tab's branch has
// nothing to load.

#include "program/shell/entrance_page.h"

class QComboBox;

namespace Ombrix {

class BugReportPage : public EntrancePage {
public:
    explicit BugReportPage(QWidget* parent = nullptr);

    // Tab 14: loads the Q&A.
    bool LoadQandA() { return true; }
    bool tabBranch() override { return LoadQandA(); }

    QComboBox* Combo2 = nullptr; // report titles
};

} // namespace Ombrix
