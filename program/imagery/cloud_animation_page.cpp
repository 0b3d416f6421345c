#include "cloud_animation_page.h"

#include "common/pictures.h"
#include "platform/filenames.h"
#include "platform/folders.h"

#include <QDir>

namespace Ombrix {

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
