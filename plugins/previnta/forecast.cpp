#include "forecast.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

#include "plugins/eastasia_map/eastasia_map.h"

namespace Previnta {

QString forecastEntry(const QString& lonC, const QString& latC, const QString& lonR, const QString& latR) {
    return QStringList{lonC, latC, lonR, latR}.join(u',');
}

std::optional<qint16> toInt16(const QString& field) {
    bool ok = false;
    const double value = QLocale::c().toDouble(field.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1.0e6)
        return std::nullopt;
    // nearbyint rounds halves to even in the default rounding mode, which nobody here changes.
    return eastasia::int16Of(qint64(std::nearbyint(value)));
}

} // namespace Previnta
