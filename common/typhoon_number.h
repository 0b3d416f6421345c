#pragma once

#include "common/common_export.h"
// The typhoon number as the windows that take it "as number" read it.

#include <QString>
#include <optional>

namespace common {

// The typhoon number read as a whole number: blanks around it are allowed, a fraction goes to
// the nearest whole number and a half to the even one. nullopt when it is not a number (empty
// among them).
OMBRIX_COMMON_EXPORT std::optional<long long> TyphoonNumberValue(const QString& text);

} // namespace common
