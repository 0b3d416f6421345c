/*
 * Answers the desktop queries from the test's window table, never adding a window to it.
 */
#include "foreground.h"

namespace platform::foreground {

WindowHandle FakeDesktop::foregroundWindow() {
    return front;
}

bool FakeDesktop::hasCaption(WindowHandle window) {
    // Checked before operator[], which would insert an unknown window.
    return windows.contains(window) && windows[window].caption;
}

QString FakeDesktop::windowText(WindowHandle window) {
    return windows.value(window).title;
}

bool FakeDesktop::setWindowText(WindowHandle window, const QString& text) {
    // An unknown window fails and leaves the table as it is.
    if (!windows.contains(window))
        return false;
    windows[window].title = text;
    return true;
}

} // namespace platform::foreground
