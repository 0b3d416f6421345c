#include "pluginhost.h"
#include "qttexts.h"

#include "registry.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <dlfcn.h>

namespace platform::plugins {
namespace {

const QString kClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");
const QString kServerKey = QStringLiteral("\\InprocServer32");

// Libraries stay loaded for the life of the process: a plug-in's windows outlive the object
// that made them and keep running the library's code. dlopen would hand back the same handle
// anyway; the table only spares the loader's work.
QMutex loadedMutex;
QHash<QString, void*> loadedLibraries;

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// A ProgID is one printable ASCII key name: nothing that could walk the key path elsewhere.
bool validProgId(const QString& progId) {
    if (progId.isEmpty())
        return false;
    for (QChar c : progId)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || c == QLatin1Char('\\') || c == QLatin1Char('/'))
            return false;
    return true;
}

QString serverKeyOf(const QString& progId) {
    return kClassesRoot + progId + kServerKey;
}

void* loadLibrary(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isFile()) {
        setError(error, QStringLiteral("library not found: %1").arg(path));
        return nullptr;
    }
    const QString canonical = info.canonicalFilePath();
    QMutexLocker lock(&loadedMutex);
    if (void* handle = loadedLibraries.value(canonical))
        return handle;
    void* handle = ::dlopen(QFile::encodeName(canonical).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        setError(error,
                 QStringLiteral("cannot load %1: %2").arg(canonical, QString::fromLocal8Bit(reason ? reason : "")));
        return nullptr;
    }
    loadedLibraries.insert(canonical, handle);
    return handle;
}

// The ProgIDs a library exports; empty when it cannot be loaded or is not a plug-in.
QStringList exportedClasses(const QString& libraryPath) {
    void* handle = loadLibrary(libraryPath, nullptr);
    if (!handle)
        return {};
    auto classes = reinterpret_cast<OmbrixPluginClassesFn>(::dlsym(handle, "ombrix_plugin_classes"));
    if (!classes || !::dlsym(handle, "ombrix_plugin_create"))
        return {};
    QStringList names;
    if (const char* const* list = classes())
        for (; *list; ++list)
            if (validProgId(QString::fromLatin1(*list)))
                names << QString::fromLatin1(*list);
    return names;
}

} // namespace

bool registerServer(const QString& libraryPath) {
    const QStringList classes = exportedClasses(libraryPath);
    if (classes.isEmpty())
        return false;
    const QString canonical = QFileInfo(libraryPath).canonicalFilePath();
    bool ok = true;
    for (const QString& progId : classes)
        ok = registry::setValue(serverKeyOf(progId), QString(), canonical) && ok;
    return ok;
}

bool unregisterServer(const QString& libraryPath) {
    const QStringList classes = exportedClasses(libraryPath);
    if (classes.isEmpty())
        return false;
    bool ok = true;
    for (const QString& progId : classes)
        if (registry::keyExists(kClassesRoot + progId))
            ok = registry::deleteKey(kClassesRoot + progId) && ok;
    return ok;
}

QString registeredLibrary(const QString& progId) {
    if (!validProgId(progId))
        return {};
    const std::optional<QVariant> path = registry::value(serverKeyOf(progId), QString());
    return path ? path->toString() : QString();
}

std::unique_ptr<PluginObject> createObject(const QString& progId, QString* error) {
    // A plug-in shows Qt's dialogs in Japanese whatever program hosts it.
    loadQtJapaneseTexts();
    if (!validProgId(progId)) {
        setError(error, QStringLiteral("invalid ProgID"));
        return nullptr;
    }
    const QString library = registeredLibrary(progId);
    if (library.isEmpty()) {
        setError(error, QStringLiteral("ProgID not registered: %1").arg(progId));
        return nullptr;
    }
    void* handle = loadLibrary(library, error);
    if (!handle)
        return nullptr;
    auto create = reinterpret_cast<OmbrixPluginCreateFn>(::dlsym(handle, "ombrix_plugin_create"));
    if (!create) {
        setError(error, QStringLiteral("not a plug-in library: %1").arg(library));
        return nullptr;
    }
    PluginObject* object = nullptr;
    try {
        object = create(progId.toLatin1().constData());
    } catch (...) {
        object = nullptr;
    }
    if (!object) {
        setError(error, QStringLiteral("class %1 not in %2").arg(progId, library));
        return nullptr;
    }
    return std::unique_ptr<PluginObject>(object);
}

} // namespace platform::plugins
