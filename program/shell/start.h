#pragma once
// The start splash: a black bar rises from the bottom edge, then a progress bar runs to 800
// while the splash looks up the suite's files, then the tray window is loaded and the splash
// closes. Its timers follow the pacing factor, so with pacing 0 only the work remains.

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QFrame;
class QProgressBar;

namespace Ombrix {

class Start : public QWidget {
    Q_OBJECT
public:
    // `loadMain` loads frmMain; false when it refused to start (a second copy).
    explicit Start(std::function<bool()> loadMain, QWidget* parent = nullptr);

    void Timer2_Timer();
    void Timer1_Timer();

    // Positions in twips, as the window is laid out.
    int barTop() const { return barTop_; }
    static constexpr int kWidth = 7665;
    static constexpr int kHeight = 6255;
    static constexpr int kBarStop = 5760;
    static constexpr int kBarStep = 10;
    static constexpr int kProgressMax = 800;

    QTimer Timer1, Timer2;
    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr; // "Service Pack 2"
    QLabel* Label2 = nullptr; // the black bar
    QLabel* Label3 = nullptr; // "起動してます..."
    QFrame* Line1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

Q_SIGNALS:
    // The splash has done its work and closed; `started` is false when the program must end.
    void finished(bool started);

protected:
    // Only the splash closes itself: it is the one way to the tray window.
    void closeEvent(QCloseEvent* event) override;

private:
    void placeBar();
    std::function<bool()> loadMain_;
    int barTop_;
    bool done_ = false;
    bool closing_ = false;
};

} // namespace Ombrix
