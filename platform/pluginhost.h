#pragma once

#include "platform/platform_export.h"
#include "core/registration.h"
// The in-process plug-in host. A plug-in is a shared library in the program folder holding
// one or more classes, each registered under its ProgID ("Project1.BBS") in the registry
// store as COM registration does: HKEY_CLASSES_ROOT\<ProgID>\InprocServer32 = library path.
// ProgIDs match without regard to case. Creating an object loads the library (once; it stays
// loaded, so windows that outlive the object keep their code) and asks it for the class.

#include <QString>
#include <array>
#include <cstddef>
#include <memory>

namespace platform::plugins {

// The one public class of a plug-in: its method `main` shows the plug-in's window modeless
// and returns.
class OMBRIX_PLATFORM_EXPORT PluginObject {
public:
    virtual ~PluginObject() = default;
    virtual void main() = 0;
};

// Creates the object registered under progId; nullptr (with a reason in *error, never shown
// to the user) when the ProgID is unknown, the library is missing or the class is not there.
OMBRIX_PLATFORM_EXPORT std::unique_ptr<PluginObject> createObject(const QString& progId, QString* error = nullptr);

} // namespace platform::plugins

// Each plug-in library exports ombrix_plugin_create and lists its ProgIDs in its classes
// section; OMBRIX_PLUGIN_CLASSES below makes both from one list.
extern "C" {
using OmbrixPluginCreateFn = platform::plugins::PluginObject* (*)(const char* progId);
}

namespace platform::plugins::detail {
// The section's bytes for a list of entries: each ProgID followed by its NUL.
template <typename Entry, size_t N> constexpr size_t classesSize(const Entry (&entries)[N]) {
    size_t size = 0;
    for (const Entry& e : entries) {
        const char* name = e.progId;
        while (*name++)
            ++size;
        ++size;
    }
    return size;
}
template <size_t Size, typename Entry, size_t N>
constexpr std::array<char, Size> classesText(const Entry (&entries)[N]) {
    std::array<char, Size> text{};
    size_t at = 0;
    for (const Entry& e : entries) {
        for (const char* name = e.progId; *name; ++name)
            text[at++] = *name;
        text[at++] = '\0';
    }
    return text;
}
} // namespace platform::plugins::detail

// In one .cpp of a plug-in:
//   OMBRIX_PLUGIN_CLASSES({"Project1.BBS", []() -> platform::plugins::PluginObject* { return new BBS::BBS; }})
#define OMBRIX_PLUGIN_CLASSES(...)                                                                                     \
    namespace {                                                                                                        \
    struct OmbrixPluginEntry {                                                                                         \
        const char* progId;                                                                                            \
        platform::plugins::PluginObject* (*create)();                                                                  \
    };                                                                                                                 \
    constexpr OmbrixPluginEntry ombrixPluginEntries[] = {__VA_ARGS__};                                                 \
    [[gnu::section(OMBRIX_PLUGIN_CLASSES_SECTION), gnu::used]] constexpr auto ombrixPluginClasses =                    \
        platform::plugins::detail::classesText<platform::plugins::detail::classesSize(ombrixPluginEntries)>(           \
            ombrixPluginEntries);                                                                                      \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) platform::plugins::PluginObject* ombrix_plugin_create(           \
        const char* progId) {                                                                                          \
        for (const auto& e : ombrixPluginEntries)                                                                      \
            if (QString::fromLatin1(e.progId).compare(QString::fromLatin1(progId), Qt::CaseInsensitive) == 0)          \
                return e.create();                                                                                     \
        return nullptr;                                                                                                \
    }
