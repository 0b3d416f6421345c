#pragma once

#include <QString>

namespace Ombrix {

// Creates the plug-in object registered under `progId` (letter case does not matter), calls
// its `main`, and drops the object at once; the window that `main` shows lives on by itself.
// False when the object cannot be created or `main` fails: the caller decides what to say.
bool StartPlugin(const QString& progId);

} // namespace Ombrix
