#pragma once

#include "core/core_export.h"
// Text files in the system code page (CP932) that the suite writes whole and others read:
// the typhoon list, the regional forecast line. A write goes to a temporary ".<name>.XXXXXX"
// beside the file and is renamed over it, so readers see the old file or the new one, never
// a part; the temporaries an interrupted write left there are removed on the next write.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace common::textfile {

// Replaces the file at `path` with `bytes`. False when it could not be written (missing or
// read-only folder); the old file then stays as it was.
OMBRIX_CORE_EXPORT bool writeBytes(const QString& path, const QByteArray& bytes);

// Each line in CP932 (a character it cannot hold becomes "?"), each followed by CR LF.
OMBRIX_CORE_EXPORT bool writeLines(const QString& path, const QStringList& lines);

// The bytes of a file, for a reader with line rules of its own. nullopt when it cannot be read.
OMBRIX_CORE_EXPORT std::optional<QByteArray> readBytes(const QString& path);

// The lines of a CP932 text file; a line ends at CR LF, LF or a lone CR, and a last line
// without an end counts too. nullopt when the file cannot be read.
OMBRIX_CORE_EXPORT std::optional<QStringList> readLines(const QString& path);

} // namespace common::textfile
