#pragma once
// A tray icon for tests: the offscreen platform has no tray. The test plays the user's mouse.

#include "platform/tray.h"

namespace platform {

class FakeTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    using TrayIcon::TrayIcon;
    void setIcon(const QIcon& i) override { icon = i; }
    void setToolTip(const QString& t) override { tip = t; }
    void show() override {
        visible = true;
        ++shows;
    }
    void hide() override {
        visible = false;
        ++hides;
    }
    bool isVisible() const override { return visible; }
    QString toolTip() const override { return tip; }
    void setContextMenu(QMenu* m) override { menu = m; }

    void doubleClick() { Q_EMIT doubleClicked(); }
    void rightPress(const QPoint& at = QPoint(100, 100)) { Q_EMIT rightPressed(at); }

    QIcon icon;
    QString tip;
    QMenu* menu = nullptr;
    bool visible = false;
    int shows = 0;
    int hides = 0;
};

} // namespace platform
