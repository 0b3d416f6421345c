#include "weather_images.h"

#include "collectors_folder.h"

#include "common/wait.h"
#include "core/textfile.h"
#include "core/transfer.h"
#include "core/clock.h"
#include "core/filenames.h"
#include "core/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dirent.h>

#include <mutex>

namespace Ombrix {

using common::sites::Role;
using namespace Qt::StringLiterals;

const QList<WeatherImage>& WeatherImages() {
    static const QList<WeatherImage> rows = {
        {Role::WeatherImage, u"cww/image/amedas-wind-zenkoku.jpg"_s, u"amedas-wind-zenkoku.jpg"_s,
         u"amedas-wind-zenkoku.jpg"_s, 18},
        {Role::WeatherImage, u"cww/image/amedas-rain-zenkoku.jpg"_s, u"amedas-rain-zenkoku.jpg"_s,
         u"amedas-rain-zenkoku.jpg"_s, 27},
        {Role::WeatherService, u"Public/cts0004/weather/gms/image/gmsl00.jpg"_s, u"gmsl00.jpg"_s, u"sat-japan.jpg"_s,
         36},
        {Role::UniversitySatellite, u"QL/00Latest.jpg"_s, u"00Latest.jpg"_s, u"sat-full.jpg"_s, 45},
        {Role::WeatherImage, u"cww/image/typh_a.jpg"_s, u"typh_a.jpg"_s, u"typ_0.gif"_s, 50},
        {Role::TvWeather, u"weather/jpg/pressure.jpg"_s, u"pressure.jpg"_s, u"pressure.jpg"_s, 54},
        {Role::SatelliteAnalysis, u"tropic/real-time/westpac/winds/wgmsdlm1.GIF"_s, u"wgmsdlm1.GIF"_s,
         u"wgmsdlm1.GIF"_s, 63},
        {Role::SatelliteAnalysis, u"tropic/real-time/westpac/winds/wgmsdlm6.GIF"_s, u"wgmsdlm6.GIF"_s, QString(), 72},
        {Role::SatelliteAnalysis, u"tropic/real-time/westpac/images/xxirgms5.GIF"_s, u"xxirgms5.GIF"_s,
         u"xxirgms5.GIF"_s, 90},
        {Role::WeatherImage, u"cww/image/yoho_zen.gif"_s, u"yoho_zen.gif"_s, u"yoho_zen.gif"_s, 95},
        {Role::TvWeather, u"weather/jpg/week.jpg"_s, u"week.jpg"_s, u"week.jpg"_s, 100},
    };
    return rows;
}

QString WeatherFolder() {
    return platform::inProgramFolder(QStringLiteral("\\weather"));
}

QString WeatherArchiveFolder(const QString& stamp) {
    return platform::inProgramFolder(QStringLiteral("\\weather\\") + stamp);
}

namespace {

static const QRegularExpression kStamp(QStringLiteral("^[0-9]{12}$"));

// The dated folders of each weather folder that may still hold a temporary: all of them at the
// first clean-up of the process, then those that appeared since, those a download wrote into
// and those whose temporaries were too young to go. A temporary is only ever left by a download
// killed while writing into the dated folder of its own stamp, which a later process finds at
// its first clean-up; a folder found clean is not read again unless it is made anew or a
// download writes into it.
std::mutex pendingLock;
QHash<QString, QSet<QString>>& pendingDatedFolders() {
    static QHash<QString, QSet<QString>> pending;
    return pending;
}

QList<QByteArray> archiveTemporaryPrefixes() {
    QList<QByteArray> prefixes;
    for (const WeatherImage& image : WeatherImages())
        if (!image.archiveName.isEmpty())
            prefixes << '.' + QFile::encodeName(image.archiveName) + '.';
    return prefixes;
}

QList<QByteArray> entriesOf(const QByteArray& folder, bool* opened) {
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    *opened = dir != nullptr;
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
        names << QByteArray(entry->d_name);
    ::closedir(dir);
    return names;
}

} // namespace

void RemoveStaleArchiveTemporaries(const QString& weatherFolder) {
    // A download killed mid-write leaves its temporary in a dated folder that is never
    // written again, so the next download clears them all.
    const QList<QByteArray> prefixes = archiveTemporaryPrefixes();
    WatchedFolder::Access folder = WatchedFolder::open(weatherFolder);
    folder->followChanges();
    folder->refresh();
    const WatchedFolder::Changes changes = folder->takeChanges();
    std::lock_guard guard(pendingLock);
    QSet<QString>& pending = pendingDatedFolders()[weatherFolder];
    const auto isDated = [&](const QString& name) {
        return kStamp.match(name).hasMatch() && QFileInfo(folder->path() + QLatin1Char('/') + name).isDir();
    };
    if (changes.relisted) {
        pending.clear();
        for (const QString& name : folder->names())
            if (isDated(name))
                pending.insert(name);
    } else {
        for (const QString& name : changes.names) {
            if (isDated(name))
                pending.insert(name);
            else
                pending.remove(name);
        }
    }

    const QByteArray top = QFile::encodeName(weatherFolder);
    timespec now{};
    if (!fileSystemNow(top, &now))
        return;
    QList<QByteArray> own;
    for (const QByteArray& prefix : prefixes)
        own += folder->temporaries(prefix);
    removeStaleTemporaries(top, own, prefixes, now);
    for (auto dated = pending.begin(); dated != pending.end();) {
        const QByteArray path = top + '/' + QFile::encodeName(*dated);
        bool opened = false;
        const QList<QByteArray> names = entriesOf(path, &opened);
        if (!opened || removeStaleTemporaries(path, names, prefixes, now))
            dated = pending.erase(dated);
        else
            ++dated;
    }
}

QString DownloadWeatherImages(const WeatherDownload& download) {
    const QString folder = platform::files::resolve(WeatherFolder());
    QDir().mkpath(folder);
    const QString stamp = platform::clock().now().toString(QStringLiteral("yyyyMMddHHmm"));
    const QString archive = QDir(folder).filePath(stamp);
    QDir().mkpath(archive);
    // The clean-up and the writes run in a worker while the thread paints; the first clean-up
    // of the process reads every dated folder, later ones only what changed since.
    QObject* const context = download.inet.parent();
    common::runOffThread(context, [&](const std::atomic<bool>&) { RemoveStaleArchiveTemporaries(folder); });
    if (download.yield && !download.yield())
        return stamp;

    const QList<WeatherImage>& rows = WeatherImages();
    for (int row = 0; row < rows.size(); ++row) {
        if (download.wanted && !download.wanted())
            break;
        const WeatherImage& image = rows[row];
        // One fetch serves the tile and the files, so the tile shows what was kept.
        const common::TransferResult got =
            download.inet.fetch(common::sites::url(image.site, image.path), common::TransferLimits::picture());
        QImage picture;
        if (got.ok && !got.body.isEmpty()) {
            common::runOffThread(context, [&](const std::atomic<bool>&) {
                picture = QImage::fromData(got.body);
                if (picture.isNull())
                    return;
                {
                    // The name as stored when one exists in another letter case, so the download replaces it.
                    WatchedFolder::Access kept = WatchedFolder::open(folder);
                    kept->refresh();
                    replaceInWatchedFolder(*kept, kept->entryName(image.file), got.body);
                }
                if (!image.archiveName.isEmpty())
                    common::textfile::writeBytes(QDir(archive).filePath(image.archiveName), got.body);
            });
        }
        if (download.rowDone)
            download.rowDone(row, picture);
    }
    {
        std::lock_guard guard(pendingLock);
        pendingDatedFolders()[folder].insert(stamp);
    }
    return stamp;
}

} // namespace Ombrix
