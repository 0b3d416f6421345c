#pragma once
// The entrance's labels act as buttons and menu entries: a label that reports a click, the
// mouse moving over it and a left press (for dragging the window by its title).

#include <QLabel>

class QMouseEvent;

namespace Ombrix {

class ActiveLabel : public QLabel {
    Q_OBJECT
public:
    explicit ActiveLabel(const QString& text = QString(), QWidget* parent = nullptr);

Q_SIGNALS:
    // The left button went down and came up again over the label.
    void clicked();
    void mouseMoved();
    void leftPressed(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace Ombrix
