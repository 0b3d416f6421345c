#pragma once
// BRCD: the small status window shown while the bug database is read.

#include <QDialog>

class QLabel;

namespace Ombrix {

class BRCD : public QDialog {
public:
    explicit BRCD(QWidget* parent = nullptr);

    // Shows the window centred on the screen with `status`, painted before a download blocks.
    void showStatus(const QString& status);

    QLabel* Label1 = nullptr; // status
};

} // namespace Ombrix
