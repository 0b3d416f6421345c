#pragma once

#include "core/core_export.h"
// The system code page of the suite's files and pages: CP932 through glibc iconv.
// Nothing else in the suite converts text.

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::codepage {

// Bytes that CP932 cannot decode become U+FFFD; decoding never fails.
OMBRIX_CORE_EXPORT QString fromCp932(const QByteArray& bytes);

// nullopt when the text holds a character CP932 cannot hold.
OMBRIX_CORE_EXPORT std::optional<QByteArray> toCp932(const QString& text);

// Like toCp932, but such characters become '?' (for display-only paths).
OMBRIX_CORE_EXPORT QByteArray toCp932Lossy(const QString& text);

} // namespace platform::codepage
