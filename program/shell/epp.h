#pragma once
// The entrance splash "Preparing entrance...". The tray menu shows it; the entrance start-up
// fills its status and progress and closes it.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace Ombrix {

class epp : public QWidget {
    Q_OBJECT
public:
    explicit epp(QWidget* parent = nullptr);

    QLabel* Label3;             // status text
    QProgressBar* ProgressBar1; // 0 to 100
    QLabel* Picture1;           // the picture of the upper part

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void Form_MouseDown(QMouseEvent* event);
};

// The one epp, made on first use.
epp* eppWindow();
// Closes and deletes it; the next eppWindow() makes a new one.
void unloadEpp();
bool eppLoaded();

} // namespace Ombrix
