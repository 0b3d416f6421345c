#include "click_label.h"

#include <QMouseEvent>
#include <utility>

namespace common {

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    // Menu entries light up as the mouse passes over them, without a button down.
    setMouseTracking(true);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    Q_EMIT pressed(event->button());
    if (event->button() == Qt::LeftButton) {
        leftDown_ = true;
        Q_EMIT leftPressed(event);
    }
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDown = std::exchange(leftDown_, false);
    QLabel::mouseReleaseEvent(event);
    if (wasDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The default handler counts the second press as a press, so the release after it clicks too.
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMoved();
    QLabel::mouseMoveEvent(event);
}

} // namespace common
