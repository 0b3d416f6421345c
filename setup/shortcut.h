#pragma once
// What the scripting shell's shortcuts become here: "X.lnk" is the desktop entry "X.desktop"
// (UTF-8, with Type, Name, Exec and Icon).

#include <QString>

namespace Setup {

// "…/Vortessa.lnk" -> "…/Vortessa.desktop"; other names get ".desktop" appended.
QString shortcutFile(const QString& lnkPath);

// One argument of an Exec line: quoted as the Desktop Entry rules ask (", `, $ and \ escaped
// inside the quotes), then escaped as a string value (\ doubled, a newline as \n) with % as %%.
QString execArgument(const QString& argument);

// The entry's bytes for a target program; the name is the entry's file name without suffix.
QByteArray desktopEntry(const QString& name, const QString& targetPath);

// Writes the shortcut whole (replacing one that is there); false when it could not be written.
bool saveShortcut(const QString& lnkPath, const QString& targetPath);

} // namespace Setup
