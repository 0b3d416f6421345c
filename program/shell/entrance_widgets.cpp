/*
 * Turns a plain-text label into a button: a left press is flagged and announced, a later left
 * release inside the label emits clicked, and every mouse move is reported.
 */
#include "entrance_widgets.h"

#include <QMouseEvent>

namespace Ombrix {

ActiveLabel::ActiveLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
}

void ActiveLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        Q_EMIT leftPressed(event);
    }
    QLabel::mousePressEvent(event);
}

void ActiveLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before anything else, so that any release, even one outside the label, ends the
    // press.
    const bool wasPressed = pressed_;
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ActiveLabel::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMoved();
    QLabel::mouseMoveEvent(event);
}

} // namespace Ombrix
