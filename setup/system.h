#pragma once
// Setup's small system layer: the folder dialog (MSHBF), special folders, the registry
// routines and the folder page's drive texts.

#include "tables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace Setup {

// The text before the first NUL; "" when the text holds none.
QString TrimAtNulStrict(const QString& text);

inline constexpr int CSIDL_SYSTEM = 0x25;
inline constexpr int CSIDL_PROGRAM_FILES = 0x26;

// The folder of a CSIDL, native and without a trailing separator; "" for an unknown id.
// Program Files is $OMBRIX_PROGRAM_FILES, else $XDG_DATA_HOME/ombrix; System is the mapped
// "C:\"'s system folder.
QString GetSpecialFolderPath(int folderId);
// What the scripting shell's special folders "Programs" and "StartUp" name here:
// $OMBRIX_PROGRAMS_MENU, else $XDG_DATA_HOME/applications; $OMBRIX_STARTUP, else
// $XDG_CONFIG_HOME/autostart.
QString programsFolder();
QString startupFolder();
// The folder a copy-table place stands for, with the install folder the user chose.
QString placeFolder(Place place, const QString& installFolder);

inline const QString HKEY_LOCAL_MACHINE = QStringLiteral("HKEY_LOCAL_MACHINE");
inline const QString kUninstallParent = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");
inline const QString kUninstallKey = kUninstallParent + QStringLiteral("Typhoon");

// A Boolean is a DWORD with true as -1, a whole number a DWORD, other values a string. The
// store keeps no binary values, so an array of bytes is refused (false).
bool WriteRegValue(const QString& root, const QString& subkey, const QString& valueName, const QVariant& value);
// False when the key is missing (it is not created) or the value could not be deleted.
bool DeleteRegValue(const QString& root, const QString& subkey, const QString& valueName);
bool DeleteRegKey(const QString& root, const QString& parentKey, const QString& keyName);

// Runs the registration tool once for each argument list, all started in order and running side
// by side, then waited for in the same order (ten seconds to start, one minute for all of them to
// end; one that overruns is killed). Whether each ended normally with status 0, in that order.
QList<bool> runRegistrations(const QString& tool, const QList<QStringList>& argumentLists);

namespace MSHBF {

inline constexpr unsigned BIF_RETURNONLYFSDIRS = 0x1;
inline constexpr unsigned BIF_STATUSTEXT = 0x4;

struct Settings {
    QString Title;
    unsigned Flags = 0;
    bool StatusText = false;
    QString InitialFolder;
};
// The module's values; they keep what they were set to between calls.
Settings& settings();

// What the dialog is asked to show, once the flags are settled.
struct Request {
    QString title;
    unsigned flags = 0;
    bool statusLine = false;
    QString initialFolder;
};
// The dialog itself: returns the chosen folder, "" when cancelled. Tests put a scripted one in;
// nullptr restores the real one.
using Runner = std::function<QString(const Request&)>;
void setRunner(Runner runner);

QString BrowseForFolder();

} // namespace MSHBF

// The folder page's drive part: the mount point that holds the folder (the folder's nearest
// existing ancestor decides); "" when there is none.
QString drivePart(const QString& folder);

// One size label: prefix & drive & " " & the whole KB, MB or GB, the last test that holds
// winning; `current` when the bytes are under 1 KB.
QString sizeText(const QString& prefix, const QString& drive, qint64 bytes, const QString& current);

// The progress bar holds an int: the drive's bytes scaled to fit, value and maximum alike.
struct BarRange {
    int maximum = 0;
    int value = 0;
};
BarRange scaledBar(qint64 total, qint64 free);

} // namespace Setup
