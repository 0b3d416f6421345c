/*
 * Turns the tray icon's activations into the two events the program uses, a double click and a
 * right press, over a QSystemTrayIcon that QtTrayIcon owns as a Qt child. A Trigger goes to
 * ActivationPairing::single() and a DoubleClick to doubleClick(), and either emits doubleClicked()
 * only when the pairing says so. The pairing keeps, with times from the core clock, a first single
 * waiting for its second and the last double click it made from singles. This lets a host that
 * sends both singles and its own double click yield one double click per pair. The other members
 * forward to the QSystemTrayIcon.
 */
#include "tray.h"

#include "core/clock.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QLoggingCategory>
#include <QSystemTrayIcon>

// Off by default; QT_LOGGING_RULES="ombrix.tray.info=true" marks the moment the icon is
// requested (the start-up benchmark waits for it).
Q_LOGGING_CATEGORY(lcTray, "ombrix.tray", QtWarningMsg)

namespace platform {

ActivationPairing::ActivationPairing(std::function<int()> intervalMs) : intervalMs_(std::move(intervalMs)) {
    // An empty function is replaced by one that asks the style hints on every call, so a changed
    // desktop setting holds from the next activation on.
    if (!intervalMs_)
        intervalMs_ = [] { return QGuiApplication::styleHints()->mouseDoubleClickInterval(); };
}

bool ActivationPairing::withinInterval(const QDateTime& earlier, const QDateTime& now) const {
    if (!earlier.isValid())
        return false;
    const qint64 elapsed = earlier.msecsTo(now);
    // A negative span (the clock went back) or one past the interval pairs nothing; with a 400 ms
    // interval, singles at 0 and 400 ms pair, at 0 and 401 ms they do not.
    return elapsed >= 0 && elapsed <= intervalMs_();
}

bool ActivationPairing::single() {
    // The flag is never cleared, so once the host has sent its own double click, singles pair no
    // more for this object's life.
    if (hostReportsDoubleClicks_)
        return false;
    const QDateTime now = clock().now();
    if (withinInterval(pendingSingle_, now)) {
        // Cleared so that a third quick single starts a new pair instead of pairing with the
        // second.
        pendingSingle_ = {};
        // Kept so that the host's own double click for the same two presses, if one follows, is
        // not reported a second time.
        pairedDoubleClick_ = now;
        return true;
    }
    pendingSingle_ = now;
    return false;
}

bool ActivationPairing::doubleClick() {
    hostReportsDoubleClicks_ = true;
    pendingSingle_ = {};
    // A host double click within the interval of a pair made from singles is that pair's second
    // report and is swallowed; the stamp is cleared either way, so it swallows at most one.
    const bool alreadyReported = withinInterval(pairedDoubleClick_, clock().now());
    pairedDoubleClick_ = {};
    return !alreadyReported;
}

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent), icon_(new QSystemTrayIcon(this)) {
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            if (pairing_.single())
                Q_EMIT doubleClicked();
            break;
        case QSystemTrayIcon::DoubleClick:
            if (pairing_.doubleClick())
                Q_EMIT doubleClicked();
            break;
        case QSystemTrayIcon::Context:
            // The position is the cursor's when the signal is handled, not one carried by the
            // activation.
            Q_EMIT rightPressed(QCursor::pos());
            break;
        default:
            break;
        }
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

void QtTrayIcon::setContextMenu(QMenu* menu) {
    icon_->setContextMenu(menu);
}

} // namespace platform
