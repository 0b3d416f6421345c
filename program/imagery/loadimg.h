#pragma once
// The small progress window of "Load Image...": borderless, centred, with a cancel label and
// dragged by its title.

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace common {
class ClickLabel;
}

namespace Ombrix {

class Loadimg : public QWidget {
    Q_OBJECT
public:
    explicit Loadimg(QWidget* parent = nullptr);

    static constexpr int kWidth = 5355;
    static constexpr int kHeight = 1980;

    void Label3_Click(); // キャンセル

    common::ClickLabel* Image1 = nullptr;  // the title picture
    common::ClickLabel* Label2 = nullptr;  // "Loading..." (white)
    common::ClickLabel* Label58 = nullptr; // its silver shadow
    QLabel* Label1 = nullptr;
    QLabel* Image58 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    common::ClickLabel* Label3 = nullptr;
    QTimer Timer1; // ticks with nothing to do

Q_SIGNALS:
    void cancelled();
};

} // namespace Ombrix
