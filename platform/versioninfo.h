#pragma once

#include "platform/platform_export.h"
// Version records: every deliverable carries "a.b.c.d" and a comments text in its
// ".ombrix_version" section (see cmake/Ombrix.cmake), read here from the file without
// loading or running it.

#include <QString>
#include <optional>

namespace platform {

struct VersionRecord {
    QString version; // "5.0.1000.102"
    QString comments;
    int major = 0, minor = 0, build = 0, revision = 0;
};

OMBRIX_PLATFORM_EXPORT std::optional<VersionRecord> readVersionRecord(const QString& file);

} // namespace platform
