#pragma once

#include "core/core_export.h"
// Program folder, special folders and the mapping of Windows absolute paths.
// Every root can be overridden by an environment variable so that tests and CI never touch
// the real home folder:
//   OMBRIX_PROGRAM_FOLDER  the program folder (else the folder of the running executable)
//   OMBRIX_DRIVE_C         what "C:\" maps to (else $XDG_DATA_HOME/ombrix/drive_c)
//   OMBRIX_DESKTOP, OMBRIX_PROGRAMS_MENU, OMBRIX_SYSTEM_FOLDER, OMBRIX_PROGRAM_FILES
//                          the special folders (else folders under the mapped "C:\")

#include <QString>

namespace platform {

OMBRIX_CORE_EXPORT QString programFolder();
// Tests and hosts may pin the program folder for the process; an empty text restores the default.
OMBRIX_CORE_EXPORT void setProgramFolder(const QString& folder);

// The folder of the shared library or executable that holds `address` (a plug-in's own folder).
OMBRIX_CORE_EXPORT QString folderOfModule(const void* address);

// "\Typhoon.ini" (or "Typhoon.ini", or "Skin\a.tme") joined to a folder; backslashes become '/'.
OMBRIX_CORE_EXPORT QString appendName(const QString& folder, const QString& backslashName);

// Program folder followed by "\Name": the one helper every deliverable uses.
OMBRIX_CORE_EXPORT QString inProgramFolder(const QString& backslashName);

enum class SpecialFolder { Desktop, ProgramsMenu, System, ProgramFiles, Windows };
OMBRIX_CORE_EXPORT QString specialFolder(SpecialFolder which);

// "C:\Location.txt" -> <drive_c>/Location.txt. Paths that are not Windows absolute paths
// are returned with backslashes turned into '/'.
OMBRIX_CORE_EXPORT QString mapWindowsPath(const QString& windowsPath);

} // namespace platform
