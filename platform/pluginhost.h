#pragma once

#include "platform/platform_export.h"
// The in-process plug-in host. A plug-in is a shared library in the program folder holding
// one or more classes, each registered under its ProgID ("Project1.BBS") in the registry
// store as COM registration does: HKEY_CLASSES_ROOT\<ProgID>\InprocServer32 = library path.
// ProgIDs match without regard to case. Creating an object loads the library (once; it stays
// loaded, so windows that outlive the object keep their code) and asks it for the class.

#include <QString>
#include <QStringList>
#include <iterator>
#include <memory>

namespace platform::plugins {

// The one public class of a plug-in: its method `main` shows the plug-in's window modeless
// and returns.
class OMBRIX_PLATFORM_EXPORT PluginObject {
public:
    virtual ~PluginObject() = default;
    virtual void main() = 0;
};

// What "regsvr32 -s" and "regsvr32 -u -s" do, in-process: registers or removes every class
// the library exports. False when the library cannot be loaded or exports no class.
OMBRIX_PLATFORM_EXPORT bool registerServer(const QString& libraryPath);
OMBRIX_PLATFORM_EXPORT bool unregisterServer(const QString& libraryPath);

// Creates the object registered under progId; nullptr (with a reason in *error, never shown
// to the user) when the ProgID is unknown, the library is missing or the class is not there.
OMBRIX_PLATFORM_EXPORT std::unique_ptr<PluginObject> createObject(const QString& progId, QString* error = nullptr);

// The library a ProgID is registered to ("" when none).
OMBRIX_PLATFORM_EXPORT QString registeredLibrary(const QString& progId);

} // namespace platform::plugins

// Each plug-in library exports these two functions (use OMBRIX_PLUGIN_CLASSES below).
extern "C" {
using OmbrixPluginCreateFn = platform::plugins::PluginObject* (*)(const char* progId);
using OmbrixPluginClassesFn = const char* const* (*)(); // nullptr-terminated list of ProgIDs
}

// In one .cpp of a plug-in:
//   OMBRIX_PLUGIN_CLASSES({"Project1.BBS", []() -> platform::plugins::PluginObject* { return new BBS::BBS; }})
#define OMBRIX_PLUGIN_CLASSES(...)                                                                                     \
    namespace {                                                                                                        \
    struct OmbrixPluginEntry {                                                                                         \
        const char* progId;                                                                                            \
        platform::plugins::PluginObject* (*create)();                                                                  \
    };                                                                                                                 \
    const OmbrixPluginEntry ombrixPluginEntries[] = {__VA_ARGS__};                                                     \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) const char* const* ombrix_plugin_classes() {                     \
        static const char* names[std::size(ombrixPluginEntries) + 1] = {};                                             \
        for (size_t i = 0; i < std::size(ombrixPluginEntries); ++i)                                                    \
            names[i] = ombrixPluginEntries[i].progId;                                                                  \
        return names;                                                                                                  \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) platform::plugins::PluginObject* ombrix_plugin_create(           \
        const char* progId) {                                                                                          \
        for (const auto& e : ombrixPluginEntries)                                                                      \
            if (QString::fromLatin1(e.progId).compare(QString::fromLatin1(progId), Qt::CaseInsensitive) == 0)          \
                return e.create();                                                                                     \
        return nullptr;                                                                                                \
    }
