#pragma once
// Starting a plug-in by its ProgID, and the ProgIDs the main program starts.

#include <QString>

namespace Ombrix {

// ProgIDs as the callers spell them (the host matches them without regard to case).
inline const QString kTickerProgId = QStringLiteral("Project1.bbs");
inline const QString kGlimoraProgId = QStringLiteral("Project1.LedClass");
inline const QString kModrakeProgId = QStringLiteral("Project1.Modrake");
inline const QString kPrevintaProgId = QStringLiteral("Project1.Pronta");
inline const QString kPresaroProgId = QStringLiteral("Project1.Presaro");
inline const QString kAnnalorProgId = QStringLiteral("Project1.Annalorcls");
inline const QString kFillerProgId = QStringLiteral("Project1.flr");
inline const QString kStreamProgId = QStringLiteral("Project1.streamcls");

// The failure message of the Previnta and filler starts (no icon, the default title).
inline const QString kCouldNotStart = QStringLiteral("起動できませんでした");

// Creates the plug-in object registered under `progId` (letter case does not matter), calls
// its `main`, and drops the object at once; the window that `main` shows lives on by itself.
// False when the object cannot be created or `main` fails: the caller decides what to say.
bool StartPlugin(const QString& progId);

} // namespace Ombrix
