#include "typhoon_number.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace common {

std::optional<long long> TyphoonNumberValue(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<long long>(std::nearbyint(value));
}

} // namespace common
