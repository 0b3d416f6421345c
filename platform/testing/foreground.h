#pragma once
// A desktop for tests.

#include "platform/foreground.h"

#include <QMap>

namespace platform::foreground {

// Windows kept in a table; a test makes one of them the front window.
class FakeDesktop : public Desktop {
public:
    struct Window {
        QString title;
        bool caption = true;
    };
    WindowHandle foregroundWindow() override;
    bool hasCaption(WindowHandle window) override;
    QString windowText(WindowHandle window) override;
    bool setWindowText(WindowHandle window, const QString& text) override;

    QMap<WindowHandle, Window> windows;
    WindowHandle front = 0;
};

} // namespace platform::foreground
