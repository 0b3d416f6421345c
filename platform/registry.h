#pragma once
// The registry store: a file-backed tree of keys with typed values. Key and value names
// match without regard to case; every save is atomic. The file is
// $OMBRIX_REGISTRY, else $XDG_CONFIG_HOME/ombrix/registry.json. Each call reads the file,
// so Setup, Update and Ombrix see each other's writes.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace platform::registry {

// Key paths are written as on Windows: "HKEY_CLASSES_ROOT\Project1.BBS\CLSID".
// Values are QString (REG_SZ) or quint32 (REG_DWORD).
bool setValue(const QString& keyPath, const QString& name, const QVariant& value);
std::optional<QVariant> value(const QString& keyPath, const QString& name);
bool createKey(const QString& keyPath);
bool keyExists(const QString& keyPath);
bool deleteValue(const QString& keyPath, const QString& name);
// Deletes the key with everything under it.
bool deleteKey(const QString& keyPath);
QStringList subKeys(const QString& keyPath);

QString storePath();

} // namespace platform::registry
