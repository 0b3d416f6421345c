#include "collectors.h"

#include "collectors_folder.h"
#include "wallpaper_updater.h"

#include "common/wait.h"
#include "core/settings_keys.h"
#include "core/sites.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "core/filenames.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>

namespace Ombrix {

namespace keys = settings::keys;
using common::sites::Role;

QString SatelliteFrameUrl() {
    return common::sites::url(Role::WeatherImage, QStringLiteral("cww/image/gms/gmsA.jpg"));
}

namespace {

// An answer is a frame or a map only when it is a picture: an error page served with 200 is a
// failed download.
bool isPicture(const QByteArray& body) {
    return !body.isEmpty() && !QImage::fromData(body).isNull();
}

} // namespace

int CollectorTick(const QDateTime& now, common::Inet& inet) {
    const bool on = settings::isOn(keys::PictureData);
    const QString clock = MinutesSecondsText(now);
    const QString gms = EnsureProgramSubfolder(QStringLiteral("\\GMS"));
    if (!on || clock != u"15:00" || gms.isEmpty())
        return 0;
    const long long count = std::max(0LL, settings::number(keys::PictureCount));
    if (count >= kLastFrameNumber)
        return 0;
    // A failed download keeps the count, so no empty frame ever takes a number.
    const common::TransferResult frame = inet.fetch(SatelliteFrameUrl(), common::TransferLimits::picture());
    if (!frame.ok)
        return 0;
    const int n = int(count + 1);
    // "\GMS" holds a frame for every hour collected: it is looked at through its watch, so a
    // step costs the same at the first frame and at the last, and the decoding and the flushed
    // write run in a worker while the thread paints.
    bool stored = false;
    common::runOffThread(inet.parent(), [&](const std::atomic<bool>&) {
        if (!isPicture(frame.body))
            return;
        WatchedFolder::Access folder = WatchedFolder::open(gms);
        folder->refresh();
        stored = replaceInWatchedFolder(*folder, folder->entryName(QStringLiteral("%1.jpg").arg(n)), frame.body);
    });
    if (!stored)
        return 0;
    settings::write(keys::PictureCount, QString::number(n));
    common::runOffThread(inet.parent(), [&](const std::atomic<bool>&) {
        WatchedFolder::Access folder = WatchedFolder::open(gms);
        folder->refresh();
        // As platform::files::removeIgnoringCase: a file of that name in any letter case, never a folder.
        const QFileInfo bitmap(folder->entryPath(QStringLiteral("%1.bmp").arg(n)));
        if (!bitmap.isDir() || bitmap.isSymLink())
            QFile::remove(bitmap.filePath());
    });
    return n;
}

ArchiveResult ArchiverTick(const QDateTime& now, const std::function<common::Inet*()>& pageInet, common::Inet& inet) {
    const QString number = settings::read(keys::Number);
    const QStringList parts = now.toString(QStringLiteral("hh:mm:ss")).split(QLatin1Char(':'));
    if (parts.value(0) != u"00" || parts.value(1) != u"00")
        return {};
    // Only digits name a folder or enter an address.
    if (!common::sites::isTyphoonNumber(number))
        return {};
    common::Inet* pages = pageInet ? pageInet() : nullptr;
    const QString page = pages ? pages->OpenURL(common::sites::typhoonPageUrl(number)) : QString();
    if (page.contains(QStringLiteral("から")))
        return {};
    const long long c = std::max(0LL, settings::number(keys::CourseCount));
    const QString folder = EnsureProgramSubfolder(QLatin1Char('\\') + number);
    if (folder.isEmpty())
        return {};
    const common::TransferResult map =
        inet.fetch(common::sites::url(Role::TyphoonInfo, QStringLiteral("typ/typ_%1.gif").arg(number)),
                   common::TransferLimits::picture());
    if (!map.ok || !isPicture(map.body))
        return {};
    if (!common::textfile::writeBytes(platform::files::resolve(folder + QStringLiteral("/%1.gif").arg(c)), map.body))
        return {};
    const QString next = QString::number(c + 1);
    settings::write(keys::CourseCount, next);
    settings::write(keys::Number, number);
    return {next, number};
}

} // namespace Ombrix
