#include "tray.h"

#include <QCursor>
#include <QLoggingCategory>
#include <QSystemTrayIcon>

// Off by default; QT_LOGGING_RULES="ombrix.tray.info=true" marks the moment the icon is
// requested (the start-up benchmark waits for it).
Q_LOGGING_CATEGORY(lcTray, "ombrix.tray", QtWarningMsg)

namespace platform {

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent), icon_(new QSystemTrayIcon(this)) {
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT doubleClicked();
        else if (reason == QSystemTrayIcon::Context)
            Q_EMIT rightPressed(QCursor::pos());
    });
}

QtTrayIcon::~QtTrayIcon() = default;

void QtTrayIcon::setIcon(const QIcon& icon) {
    icon_->setIcon(icon);
}

void QtTrayIcon::setToolTip(const QString& tip) {
    icon_->setToolTip(tip);
}

void QtTrayIcon::show() {
    qCInfo(lcTray, "tray icon requested");
    icon_->show();
}

void QtTrayIcon::hide() {
    icon_->hide();
}

bool QtTrayIcon::isVisible() const {
    return icon_->isVisible();
}

QString QtTrayIcon::toolTip() const {
    return icon_->toolTip();
}

} // namespace platform
