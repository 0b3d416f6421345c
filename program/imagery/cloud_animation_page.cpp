#include "cloud_animation_page.h"

#include "shw.h"

#include "common/pictures.h"
#include "platform/filenames.h"
#include "platform/folders.h"

#include <QDir>

namespace Ombrix {

CloudAnimationPage::CloudAnimationPage(QWidget* parent) : EntrancePage(parent) {
    // A closed window must not come back at the player's next step.
    connect(&ShwWindows::instance(), &ShwWindows::unloaded, this, [this] { ShwFollowsAnimation = false; });
}

void CloudAnimationPage::ListCloudFrames(const std::function<void()>& yield) {
    QDir gms(platform::files::resolve(platform::inProgramFolder(QStringLiteral("\\GMS"))));
    const QStringList frames = gms.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString& frame : frames) {
        if (yield)
            yield();
        List2.append(common::StripExtension(frame));
    }
}

} // namespace Ombrix
