#pragma once

#include "core/core_export.h"
// The registry store: a file-backed tree of keys with typed values. Key and value names
// match without regard to case; every save is atomic. The file is
// $OMBRIX_REGISTRY, else $XDG_CONFIG_HOME/ombrix/registry.json. Each call looks at the file
// and reads it again unless it is the file last read and had settled before that read, so
// Setup, Update and Ombrix see each other's writes, whoever wrote and however.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ctime>
#include <functional>
#include <optional>

namespace platform::registry {

// Key paths are written as on Windows: "HKEY_CLASSES_ROOT\Project1.BBS\CLSID".
// Values are QString (REG_SZ) or quint32 (REG_DWORD).
OMBRIX_CORE_EXPORT bool setValue(const QString& keyPath, const QString& name, const QVariant& value);
OMBRIX_CORE_EXPORT std::optional<QVariant> value(const QString& keyPath, const QString& name);
OMBRIX_CORE_EXPORT bool createKey(const QString& keyPath);
OMBRIX_CORE_EXPORT bool keyExists(const QString& keyPath);
OMBRIX_CORE_EXPORT bool deleteValue(const QString& keyPath, const QString& name);
// Deletes the key with everything under it.
OMBRIX_CORE_EXPORT bool deleteKey(const QString& keyPath);
OMBRIX_CORE_EXPORT QStringList subKeys(const QString& keyPath);

// One change of a batch given to apply().
struct Change {
    enum class Kind { SetValue, DeleteKey };
    Kind kind = Kind::SetValue;
    QString keyPath;
    QString name;
    QVariant value;

    static Change setValue(const QString& keyPath, const QString& name, const QVariant& value) {
        return {Kind::SetValue, keyPath, name, value};
    }
    // The key with everything under it; a key that is missing is passed over.
    static Change deleteKey(const QString& keyPath) { return {Kind::DeleteKey, keyPath, {}, {}}; }
};

// Makes all the changes with one read and one write of the store, in their order; when any is
// refused (or the store cannot be written) none is made. True when nothing needed changing.
OMBRIX_CORE_EXPORT bool apply(const QList<Change>& changes);

OMBRIX_CORE_EXPORT QString storePath();

namespace detail {
// What a copy of the store is measured against: it is reused only when the file's own times lie
// well before the moment its read began (the system's real time). Tests set a clock of their
// own; an empty one puts the real time back.
using SettleClock = std::function<timespec()>;
OMBRIX_CORE_EXPORT void setSettleClock(SettleClock clock);
} // namespace detail

} // namespace platform::registry
