#pragma once
// A list that tells a user's pick of a line from the program's own changes of its current row.

#include <QKeyEvent>
#include <QListWidget>

namespace Presaro {

// Picked by a click on a line, or by a key that moves the selection to another line. The
// current row that Qt sets when the list only gains focus, or that filling it moves, is no pick.
class PickList : public QListWidget {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr) : QListWidget(parent) {
        connect(this, &QListWidget::itemClicked, this, [this] { Q_EMIT picked(); });
    }

Q_SIGNALS:
    void picked();

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int before = currentRow();
        QListWidget::keyPressEvent(event);
        const QListWidgetItem* item = currentItem();
        if (currentRow() != before && item && item->isSelected())
            Q_EMIT picked();
    }
};

} // namespace Presaro
