/*
 * Accepts the texts only when each one converts to CP932; an empty list passes, because all_of is
 * true for no elements.
 */
#include "sendable.h"

#include "core/codepage.h"

#include <algorithm>

namespace Ombrix {

bool Sendable(std::initializer_list<QString> texts) {
    return std::all_of(texts.begin(), texts.end(),
                       [](const QString& text) { return platform::codepage::toCp932(text).has_value(); });
}

} // namespace Ombrix
