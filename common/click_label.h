#pragma once

#include "common/common_export.h"
// A label that acts as a button or menu entry, as the original's lightweight label and image
// controls did: it shows plain text and reports presses, clicks, double clicks and the mouse
// moving over it. A click is a left press and release over the same label.

#include <QLabel>

class QMouseEvent;

namespace common {

class OMBRIX_COMMON_EXPORT ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString& text = QString(), QWidget* parent = nullptr);

Q_SIGNALS:
    // Any button went down over the label.
    void pressed(Qt::MouseButton button);
    // The left button went down (for dragging a window by its title).
    void leftPressed(QMouseEvent* event);
    // The left button went down and came up again over the label.
    void clicked();
    void doubleClicked();
    void mouseMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool leftDown_ = false;
};

} // namespace common
