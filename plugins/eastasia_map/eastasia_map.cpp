#include "eastasia_map.h"

#include <cmath>
#include <limits>

namespace eastasia {

QImage mapImage() {
    return QImage(QStringLiteral(":/eastasia/EastAsia.jpg"));
}

std::optional<qint16> int16Of(qint64 value) {
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

qint16 MapX(qint16 lon) {
    const QString text = QString::number(lon);
    const int n = text.right(2).toInt();
    // Rounded to even as the projection always was; the result is 86 n either way.
    return qint16(std::nearbyint(n / 10.0 * 860.0));
}

std::optional<qint16> MapY(qint16 lat) {
    const std::optional<qint16> hundredfold = int16Of(100 * qint64(lat));
    if (!hundredfold)
        return std::nullopt;
    return int16Of(6000 - qint64(*hundredfold));
}

} // namespace eastasia
