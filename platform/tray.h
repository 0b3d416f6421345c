#pragma once
// The task-tray icon (Shell_NotifyIconA). The real icon is a QSystemTrayIcon; the offscreen
// platform and machines without a tray host have none, so tests install a FakeTrayIcon.
// The icon reports what the user did with the mouse: a double click and a right press; single
// clicks and moves are not reported, as the program ignores them.

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

class QSystemTrayIcon;

namespace platform {

class TrayIcon : public QObject {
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

Q_SIGNALS:
    void doubleClicked();
    // The right button went down on the icon; `globalPos` is where the mouse is.
    void rightPressed(const QPoint& globalPos);
};

class QtTrayIcon : public TrayIcon {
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

private:
    QSystemTrayIcon* icon_;
};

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

    void doubleClick() { Q_EMIT doubleClicked(); }
    void rightPress(const QPoint& at = QPoint(100, 100)) { Q_EMIT rightPressed(at); }

    QIcon icon;
    QString tip;
    bool visible = false;
    int shows = 0;
    int hides = 0;
};

} // namespace platform
