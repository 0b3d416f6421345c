#pragma once
// The quick bar: a small borderless bar above all other windows with the TV station's typhoon
// and satellite thumbnails, refreshed at fixed minutes, enlarged while pointed at and opened in
// the plain picture window on a click. It keeps its place in "Guide.dat". Nothing opens it.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

namespace common {
class ClickLabel;
}

namespace Ombrix {

// The position "Guide.dat" holds (left and top in twips); nullopt when it holds no two numbers.
std::optional<QPoint> parseGuide(const QByteArray& bytes);

class QuickBar : public QWidget {
    Q_OBJECT
public:
    explicit QuickBar(QWidget* parent = nullptr);

    static constexpr int kWidth = 2730;
    static constexpr int kHeight = 6690;
    static constexpr QSize kThumbnail{975, 855};
    static constexpr QSize kClose{210, 210};

    void Form_Load();
    void Timer1_Timer(); // grow
    void Timer2_Timer(); // shrink
    void Timer3_Timer(); // position
    void Timer4_Timer(); // first load
    void Timer5_Timer(); // refresh
    void Image2_Click();
    void Image3_Click();
    void Image4_Click(); // close
    // Pointing: at Label1 or Image2 (1), Label2 or Image3 (2), Image4 (0); at the background.
    void pointAt(int target);
    void Image1_MouseMove();

    common::ClickLabel* Image1 = nullptr; // the background
    common::ClickLabel* Label1 = nullptr; // 台風情報
    common::ClickLabel* Label2 = nullptr; // ひまわり画像
    common::ClickLabel* Image2 = nullptr;
    common::ClickLabel* Image3 = nullptr;
    common::ClickLabel* Image4 = nullptr;
    QTimer Timer1, Timer2, Timer3, Timer4, Timer5;

    QImage picture(int target) const { return pictures_[target]; }
    // A picture's size in twips, and the zoom size of each target (the labels' points).
    QSize sizeTwips(int target) const { return sizes_[target]; }
    int zoom(int target) const { return zoom_[target]; }
    int target() const { return target_; }

private:
    common::ClickLabel* targetPicture(int target) const;
    common::ClickLabel* targetLabel(int target) const;
    void resizeTarget(int target, int delta);
    void loadPicture(int target, const QString& path);
    // Where the window system has the bar, in pixels.
    QPoint placeOnScreen() const;

    std::array<QImage, 3> pictures_;
    std::array<QSize, 3> sizes_{kClose, kThumbnail, kThumbnail};
    std::array<int, 3> zoom_{9, 9, 9};
    int target_ = 0;
    std::optional<QPoint> saved_;
    bool userMoves_ = false; // the user has taken the bar by its background
    QPoint pressedAt_;       // where the bar was when the user last took it
};

} // namespace Ombrix
