#pragma once
// The tray program's rules as plain functions, callable without a window.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Ombrix {

// Mouse messages that the tray icon reports to frmMain.
constexpr int WM_LBUTTONDBLCLK = 515;
constexpr int WM_RBUTTONDOWN = 516;

// The update package that Update leaves behind.
inline const QString kUpdatePackage = QStringLiteral("Ombrixup.exe");
inline const QString kFarewellSound = QStringLiteral("\\Bye.mp3");

// "\Morning.mp3" for the hours 4 to 11, "\Afternoon.mp3" 12 to 16, "\Evening.mp3" 17 to 20,
// "\Night.mp3" 21 to 3.
QString GreetingSound(int hour);
// The same for a moment, its hour taken as the text before the first ":" of "hh:mm:ss".
QString GreetingSoundAt(const QDateTime& now);

// "Vortessa 2003 台風" + number + "号", cut so that it fits the icon record's 64-byte tip with
// its closing NUL (63 bytes of the system code page, never half a character).
QString TrayTip(const QString& typhoonNumber);

// The files whose presence the start splash looks up at every step of its bar.
QStringList SplashProbeFiles();

// Deletes the update package from `folder` when a file of exactly that name is there; a name
// in other letter cases is a different file and stays. True when a file was deleted.
bool RemoveUpdatePackage(const QString& folder);

} // namespace Ombrix
