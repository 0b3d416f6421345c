#include "pluginhost.h"
#include "qttexts.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <dlfcn.h>

namespace platform::plugins {
namespace {

// Libraries stay loaded for the life of the process: a plug-in's windows outlive the object
// that made them and keep running the library's code. dlopen would hand back the same handle
// anyway; the table only spares the loader's work.
QMutex loadedMutex;
QHash<QString, void*> loadedLibraries;

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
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

} // namespace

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
