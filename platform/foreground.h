#pragma once

#include "platform/platform_export.h"
// The window in front and its title, as GetForegroundWindow, GetWindowLongA (GWL_STYLE,
// WS_CAPTION), GetWindowTextA and SetWindowTextA gave them. On X11 the front window is the
// root's _NET_ACTIVE_WINDOW and the title its _NET_WM_NAME (else WM_NAME); elsewhere, and where
// no window manager announces an active window, there is no front window and nothing happens.
// A title is written only up to kMaxTitleBytes (a longer text, such as a ticker line of a
// whole page, would exceed the largest request the X server accepts, which closes the
// connection), except a window's own title as read, which goes back whole.
// Tests install a FakeDesktop.

#include <QString>
#include <memory>

namespace platform::foreground {

using WindowHandle = quint64; // 0: none

// UTF-8 bytes of a title this module writes.
constexpr qsizetype kMaxTitleBytes = 4096;
// The longest start of `text` that fits kMaxTitleBytes, cut between characters as a reader
// sees them (never inside a surrogate pair or before a combining mark).
OMBRIX_PLATFORM_EXPORT QString cutTitle(const QString& text);

class OMBRIX_PLATFORM_EXPORT Desktop {
public:
    virtual ~Desktop() = default;
    virtual WindowHandle foregroundWindow() = 0;
    // The window draws a caption (title bar); false for undecorated windows, docks, desktops
    // and windows that no longer exist.
    virtual bool hasCaption(WindowHandle window) = 0;
    // The whole title, however long.
    virtual QString windowText(WindowHandle window) = 0;
    // False when the window is gone or the title could not be set. On X11 the text is cut by
    // cutTitle unless it is the title windowText last read from this window.
    virtual bool setWindowText(WindowHandle window, const QString& text) = 0;
};

// The installed desktop, else the real one of this session.
OMBRIX_PLATFORM_EXPORT Desktop& desktop();
// nullptr restores the real desktop.
OMBRIX_PLATFORM_EXPORT void setDesktop(Desktop* desktop);

// An X11 desktop on its own connection to `display` (e.g. ":99"), for checks on a private X
// server; nullptr when it cannot connect or X11 support is not built in.
OMBRIX_PLATFORM_EXPORT std::unique_ptr<Desktop> connectX11Desktop(const QString& display);

} // namespace platform::foreground
