#include "weather_images.h"

#include "common/textfile.h"
#include "common/transfer.h"
#include "platform/clock.h"
#include "platform/filenames.h"
#include "platform/folders.h"

#include <QDir>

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

// The name as stored when one exists in another letter case, so a download replaces it.
QString keptName(const QString& folder, const QString& name) {
    return platform::files::resolve(QDir(folder).filePath(name));
}

} // namespace

QString DownloadWeatherImages(const WeatherDownload& download) {
    const QString folder = platform::files::resolve(WeatherFolder());
    QDir().mkpath(folder);
    const QString stamp = platform::clock().now().toString(QStringLiteral("yyyyMMddHHmm"));
    const QString archive = QDir(folder).filePath(stamp);
    QDir().mkpath(archive);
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
        if (got.ok && !got.body.isEmpty())
            picture = QImage::fromData(got.body);
        if (!picture.isNull()) {
            common::textfile::writeBytes(keptName(folder, image.file), got.body);
            if (!image.archiveName.isEmpty())
                common::textfile::writeBytes(QDir(archive).filePath(image.archiveName), got.body);
        }
        if (download.rowDone)
            download.rowDone(row, picture);
    }
    return stamp;
}

} // namespace Ombrix
