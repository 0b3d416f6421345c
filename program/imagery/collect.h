#pragma once
// The collected-image viewer Collect "雲画像の管理": the cloud frames as thumbnails in four
// columns that scroll, a click's file information with a picture flying into the preview,
// and a double click enlarging the thumbnail in a picture window.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class QProgressBar;
class QScrollBar;

#include "common/windows.h"

namespace common {
class ClickLabel;
}

namespace Ombrix {

// The top of a thumbnail row in twips: 1.5 row heights a row, moved up by value × N / 12.
int collectRowTop(int row, int elementHeight, int scrollValue, int frameCount);

class Collect : public QWidget {
    Q_OBJECT
public:
    // `frames` gives the animation page's sorted frame list; `translucent` "半透明表示".
    Collect(std::function<QStringList()> frames, std::function<bool()> translucent, QWidget* parent = nullptr);
    ~Collect() override;

    static constexpr int kWidth = 11820;
    static constexpr int kHeight = 6870;
    static constexpr int kPreviewLeft = 360;
    static constexpr int kPreviewTop = 4560;

    void Label1_Click(); // 読み込む
    void Label3_Click(); // キャンセル
    // The click and double click of element `index` of column 0..3 (Picture2 ... Picture5).
    void Picture_Click(int column, int index);
    void Picture_DblClick(int column, int index);
    void VScroll1_Change();
    void Timer1_Timer(); // one fly-in step
    void Form_Unload();

    // The yield of the load: false once the window went or was closed meanwhile. The message
    // loop unless a test says otherwise.
    std::function<bool()> yield;

    common::ClickLabel* Label1 = nullptr;
    common::ClickLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr; // status
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Image2 = nullptr; // the preview
    QWidget* Picture1 = nullptr;
    QLabel* Image1 = nullptr; // the thumbnail area's background
    // The four columns Picture2, Picture3, Picture4, Picture5; element r is row r.
    std::array<QList<common::ClickLabel*>, 4> columns;
    QScrollBar* VScroll1 = nullptr;
    QLabel* Image3 = nullptr; // the fly-in picture
    QTimer Timer1;

    QImage thumbnail(int column, int index) const;
    QImage previewPicture() const { return preview_; }
    // Image3's place and size in twips.
    QRect flyInTwips() const { return fly_; }
    bool rowsCreated() const { return rowsCreated_; }
    bool wheelHooked() const { return wheel_ != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    common::ClickLabel* makeElement(int column, int row);
    void placeFlyIn();
    bool fail();

    std::function<QStringList()> frames_;
    std::function<bool()> translucent_;
    std::array<QList<QImage>, 4> pictures_;
    QImage preview_;
    QImage flying_;
    QRect fly_;
    bool cancel_ = false;
    bool rowsCreated_ = false;
    QPointer<common::WheelScroller> wheel_;
};

} // namespace Ombrix
