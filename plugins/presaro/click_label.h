#pragma once
// A label that acts as a button: clicked when the left button is pressed and released on it.

#include <QLabel>
#include <QMouseEvent>

namespace Presaro {

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton;
        QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click =
            pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        QLabel::mouseReleaseEvent(event);
        if (click)
            Q_EMIT clicked();
    }

private:
    bool pressed_ = false;
};

} // namespace Presaro
