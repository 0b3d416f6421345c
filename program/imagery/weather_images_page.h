#pragma once
// The weather images page (page 2 of the entrance): eleven weather pictures as tiles in two
// groups that slide past each other, their one-shot download with its dated archive, the kept
// pictures loaded on the first visit, and the tiles enlarged in a picture window.

#include "program/pagebase/entrance_page.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;

namespace common {
class Inet;
}

namespace Ombrix {

class ActiveLabel;

class WeatherImagesPage : public EntrancePage {
public:
    explicit WeatherImagesPage(common::Inet& inet, QWidget* parent = nullptr);

    // Group tops at load, twips inside the page.
    static constexpr int kFrame7Top = 1440;
    static constexpr int kFrame8Top = 7920;

    // Tab 3: loads the kept pictures into the tiles, only the first time. False when a file is
    // missing or no picture; the next visit tries again.
    bool ShowSavedWeatherImages();
    bool tabBranch() override { return ShowSavedWeatherImages(); }
    void stopTimers() override;

    // The entrance's tab labels that stand over tiles (indexes 7, 8, 13, 15, 17, 18 and 19)
    // go over their tiles and slide with them.
    void takeCaptions(const QMap<int, ActiveLabel*>& tabLabels);
    // Whether an enlarged picture goes to the translucent window ("半透明表示").
    std::function<bool()> translucentViewer;

    void Label9_Click();  // 読み込み開始
    void Timer1_Timer();  // the download, once
    void Label22_Click(); // 気象画像1
    void Label23_Click(); // 気象画像2
    void Timer14_Timer();
    void Timer15_Timer();
    // The click of the tile of `row` (Image10_Click ... Image5_Click).
    void Tile_Click(int row);

    // Twips inside the page.
    int frameTop(const QFrame* frame) const;

    QLabel* Image9 = nullptr; // heading picture
    ActiveLabel* Label22 = nullptr;
    ActiveLabel* Label23 = nullptr;
    ActiveLabel* Label9 = nullptr;
    ActiveLabel* Label38 = nullptr; // "エラー情報"
    QProgressBar* ProgressBar2 = nullptr;
    QFrame* Frame7 = nullptr;
    QFrame* Frame8 = nullptr;
    // The tiles in table order: Image10, Image11, Image12, Image15, Image14, Image6, Image4,
    // Image8, Image49, Image3, Image5.
    std::array<ActiveLabel*, 11> tiles{};
    ActiveLabel *Image10 = nullptr, *Image11 = nullptr, *Image12 = nullptr, *Image15 = nullptr, *Image14 = nullptr,
                *Image6 = nullptr, *Image4 = nullptr, *Image8 = nullptr, *Image49 = nullptr, *Image3 = nullptr,
                *Image5 = nullptr;
    QTimer Timer1, Timer14, Timer15;

    // The eleven file names of the tiles, as the start-up built them.
    QStringList WeatherFileNames;
    bool WeatherTilesLoaded = false;
    // The yield of the download: false once the entrance went or was closed meanwhile. The
    // message loop unless a test says otherwise.
    std::function<bool()> yield;

    // A tile's picture (null when it has none).
    QImage tilePicture(int row) const;
    void setTilePicture(int row, const QImage& picture);

private:
    void moveFrame(QFrame* frame, int top);

    common::Inet& inet_;
    QMap<const QFrame*, int> tops_; // twips
    std::array<QImage, 11> pictures_;
};

} // namespace Ombrix
