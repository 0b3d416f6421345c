#pragma once

#include "platform/platform_export.h"
// The room a window manager's title bar needs to show a window's title whole.

class QString;
class QFont;

namespace platform {

// The narrowest window, in pixels, whose title bar shows `title` whole on the desktops the suite
// runs on; `font` is the window's own, which the bar's face is reckoned from.
OMBRIX_PLATFORM_EXPORT int titleBarWidth(const QString& title, const QFont& font);

} // namespace platform
