#pragma once

#include "platform/platform_export.h"
// The task-tray icon (Shell_NotifyIconA). The real icon is a QSystemTrayIcon; the offscreen
// platform and machines without a tray host have none, so tests install a FakeTrayIcon.
// The icon reports what the user did with the mouse: a double click and a right press; single
// clicks and moves are not reported, as the program ignores them.
// StatusNotifier hosts (KDE, GNOME's AppIndicator extension, XFCE's SNI plug-in) tell only
// single activations; two of them within the desktop's double-click interval are a double
// click. The XEmbed tray reports double clicks itself and is taken at its word.

#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace platform {

// Pairs single activations into double clicks, with the time from the platform clock.
class OMBRIX_PLATFORM_EXPORT ActivationPairing {
public:
    // `intervalMs` gives the desktop's double-click interval when asked; by default the
    // application's style hints.
    explicit ActivationPairing(std::function<int()> intervalMs = {});
    // A single activation; true when it completes a double click.
    bool single();
    // A double click the tray host reported itself; true when it is not the second half of a
    // double click already reported. From then on the host's own double clicks are the only
    // ones, so single activations (which that host also reports for each press) pair no more.
    bool doubleClick();

private:
    bool withinInterval(const QDateTime& earlier, const QDateTime& now) const;

    std::function<int()> intervalMs_;
    bool hostReportsDoubleClicks_ = false;
    QDateTime pendingSingle_;     // a first activation waiting for its second
    QDateTime pairedDoubleClick_; // when singles last made a double click
};

class OMBRIX_PLATFORM_EXPORT TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const QString& tip) = 0;
    // Adds the icon to the tray (NIM_ADD) or removes it (NIM_DELETE).
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    virtual QString toolTip() const = 0;
    // The icon's menu, for tray hosts that show it themselves: StatusNotifier hosts read it
    // over D-Bus (dbusmenu) and have no other. XEmbed trays still report the right press.
    virtual void setContextMenu(QMenu* menu) = 0;

Q_SIGNALS:
    void doubleClicked();
    // The right button went down on the icon; `globalPos` is where the mouse is.
    void rightPressed(const QPoint& globalPos);
};

class OMBRIX_PLATFORM_EXPORT QtTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit QtTrayIcon(QObject* parent = nullptr);
    ~QtTrayIcon() override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& tip) override;
    void show() override;
    void hide() override;
    bool isVisible() const override;
    QString toolTip() const override;
    void setContextMenu(QMenu* menu) override;

private:
    QSystemTrayIcon* icon_;
    ActivationPairing pairing_;
};

} // namespace platform
