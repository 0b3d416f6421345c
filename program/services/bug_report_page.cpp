#include "bug_report_page.h"

#include "common/windows.h"

#include <QComboBox>

namespace Ombrix {

BugReportPage::BugReportPage(QWidget* parent) : EntrancePage(parent) {
    Combo2 = new QComboBox(this);
    common::placeTwips(Combo2, 360, 600, 4200, 315);
}

} // namespace Ombrix
