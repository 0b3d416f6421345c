#pragma once

#include "platform/platform_export.h"
// The registry store: a file-backed tree of keys with typed values. Key and value names
// match without regard to case; every save is atomic. The file is
// $OMBRIX_REGISTRY, else $XDG_CONFIG_HOME/ombrix/registry.json. Each call looks at the file
// and reads it again whenever it is not the file last read, so Setup, Update and Ombrix see
// each other's writes.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace platform::registry {

// Key paths are written as on Windows: "HKEY_CLASSES_ROOT\Project1.BBS\CLSID".
// Values are QString (REG_SZ) or quint32 (REG_DWORD).
OMBRIX_PLATFORM_EXPORT bool setValue(const QString& keyPath, const QString& name, const QVariant& value);
OMBRIX_PLATFORM_EXPORT std::optional<QVariant> value(const QString& keyPath, const QString& name);
OMBRIX_PLATFORM_EXPORT bool createKey(const QString& keyPath);
OMBRIX_PLATFORM_EXPORT bool keyExists(const QString& keyPath);
OMBRIX_PLATFORM_EXPORT bool deleteValue(const QString& keyPath, const QString& name);
// Deletes the key with everything under it.
OMBRIX_PLATFORM_EXPORT bool deleteKey(const QString& keyPath);
OMBRIX_PLATFORM_EXPORT QStringList subKeys(const QString& keyPath);

OMBRIX_PLATFORM_EXPORT QString storePath();

} // namespace platform::registry
