#pragma once

#include "core/core_export.h"
// File names as the original system saw them: presence tests compare the exact stored name
// (case included), while opening and deleting ignore case, as the original file system did.

#include <QString>

namespace platform::files {

// True when `folder` lists an entry whose name is exactly `name`.
OMBRIX_CORE_EXPORT bool presentExact(const QString& folder, const QString& name);

// The existing path that matches `path` without regard to case, component by component;
// `path` itself when nothing matches (so that creating a new file uses the name as given).
OMBRIX_CORE_EXPORT QString resolve(const QString& path);

OMBRIX_CORE_EXPORT bool existsIgnoringCase(const QString& path);
OMBRIX_CORE_EXPORT bool removeIgnoringCase(const QString& path);

} // namespace platform::files
