// The entrance's side of the typhoon number: the 2-second mirror of the tray's copy and the
// dormant check of the LED label.
#include "entrance.h"

#include "program/pagebase/entrance_widgets.h"

#include "common/wait.h"
#include "core/settings_keys.h"
#include "core/sites.h"
#include "core/transfer.h"

namespace Ombrix {

void entrance::Timer9_Timer() {
    if (QLabel* tray = trayNumberLabel())
        settings::write(settings::keys::Number, tray->text());
}

void entrance::Timer10_Timer() {
    const QString page = Inet1->OpenURL(common::sites::typhoonPageUrl(QStringLiteral("25")));
    if (common::cancelRequested(this))
        return;
    if (!page.isEmpty()) {
        if (page.contains(QStringLiteral("発生")))
            Label89->setText(QStringLiteral("発生"));
        if (page.contains(QStringLiteral("から変わった 低気圧")) ||
            page.contains(QStringLiteral("から変わった 熱帯低気圧")))
            Label89->setText(QStringLiteral("死亡"));
    }
    Timer10.setInterval(60000);
}

} // namespace Ombrix
