#pragma once

#include "core/core_export.h"
// Registration of plug-in classes in the registry store, as COM registration does:
// HKEY_CLASSES_ROOT\<ProgID>\InprocServer32 = library path. A library names its classes in a
// section of its file (OMBRIX_PLUGIN_CLASSES), so registering one reads the file and runs none
// of its code: the registration tool then starts as a small program, not as one that maps every
// library a plug-in links.

#include <QString>
#include <QStringList>

namespace platform::plugins {

// The ProgIDs a plug-in library declares, in its order; empty when the file is missing, no
// shared object of this machine's kind, or declares none.
OMBRIX_CORE_EXPORT QStringList declaredClasses(const QString& libraryPath);

// What "regsvr32 -s" and "regsvr32 -u -s" do: registers or removes every class the library
// declares. False when the library cannot be read or declares no class.
OMBRIX_CORE_EXPORT bool registerServer(const QString& libraryPath);
OMBRIX_CORE_EXPORT bool unregisterServer(const QString& libraryPath);

// The library a ProgID is registered to ("" when none).
OMBRIX_CORE_EXPORT QString registeredLibrary(const QString& progId);

// A ProgID is one printable ASCII key name: nothing that could walk the key path elsewhere.
OMBRIX_CORE_EXPORT bool validProgId(const QString& progId);

} // namespace platform::plugins

// The section of a plug-in library that holds its ProgIDs, each ended by a NUL.
#define OMBRIX_PLUGIN_CLASSES_SECTION "ombrix_classes"
