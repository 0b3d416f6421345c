#pragma once
// The cloud animation page (page 7 of the entrance): the collected cloud frames as a slide
// show with its player, the enlarged picture, the effects on the plain window's copy, the
// frame loader and the thumbnail viewer it opens.

#include "program/pagebase/entrance_page.h"

#include "common/wait.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace common {
class ClickLabel;
}

namespace Ombrix {

class Collect;
class Loadimg;

// The two effects on a picture, inversion first: every colour byte complemented, then blue,
// green and red each the integer mean of the three.
QImage cloudFrameEffects(const QImage& picture, bool invert, bool greyscale);

class CloudAnimationPage : public EntrancePage {
public:
    // Any translucent window that closes ends the following (ShwFollowsAnimation).
    explicit CloudAnimationPage(QWidget* parent = nullptr);
    ~CloudAnimationPage() override;

    // Tab 12: turns the frame names into the player's sorted file list and shows the first.
    bool PrepareCloudAnimation();
    bool tabBranch() override { return PrepareCloudAnimation(); }
    void stopTimers() override;

    // Lists the frame files of "\GMS" in the program folder (List1) and adds their names,
    // without extension, to List2; `yield` runs before each name.
    void ListCloudFrames(const std::function<void()>& yield);

    void Command6_Click();     // Play
    void Command7_Click();     // Stop
    void Command8_Click();     // Rewind
    void Command9_Click();     // Previous
    void Command10_Click();    // Next
    void Command5_MouseDown(); // Load Image...
    void fsc1_Change();
    void Timer5_Timer(); // one player step
    void Timer16_Timer();
    void Image21_Click(); // enlarge
    void Label8_Click();  // 雲画像を一覧表示する

    // What the entrance hands over: "半透明表示" and its status bar.
    std::function<bool()> translucentViewer;
    std::function<void(const QString&)> statusText;
    // The loader's yield: false once the page or the entrance went or was closed meanwhile.
    // The message loop unless a test says otherwise.
    std::function<bool()> yield;

    QStringList List1; // the frame files, in text order
    QStringList List2; // frame names; after PrepareCloudAnimation "<n>.jpg" by number
    int frameIndex = 0;
    bool ShwFollowsAnimation = false;
    bool LoadImageCancelled = false;
    int blendCounter = 0;

    common::ClickLabel* Image21 = nullptr;
    QLabel* Picture3 = nullptr; // "Preparing now..."
    common::ClickLabel* Command6 = nullptr;
    common::ClickLabel* Command7 = nullptr;
    common::ClickLabel* Command8 = nullptr;
    common::ClickLabel* Command9 = nullptr;
    common::ClickLabel* Command10 = nullptr;
    common::ClickLabel* Command5 = nullptr;
    QCheckBox* Check5 = nullptr;  // 繰り返す
    QCheckBox* Check9 = nullptr;  // 反転表示
    QCheckBox* Check11 = nullptr; // グレイスケール
    QLineEdit* Text2 = nullptr;
    QSlider* fsc1 = nullptr;
    QLabel* Label50 = nullptr;
    common::ClickLabel* Label8 = nullptr;
    QImage Picture1; // the hidden picture box the player loads through
    QTimer Timer5, Timer16;

    QImage image21Picture() const { return image21Picture_; }
    // The loader's window while it is open.
    Loadimg* loadimg() const;
    // The thumbnail viewer, when it is open. It outlives the entrance: it is the user's to close.
    static Collect* collect();
    bool translucent() const { return translucentViewer && translucentViewer(); }

private:
    QString framePath(int position) const;
    QImage framePicture(int position) const;
    // Label50 for the frame at `position`; false when its file does not exist.
    bool setFileInformation(int position);
    void setImage21(const QImage& picture);
    void setForm2Picture(const QImage& picture);
    void applyEffects();
    void enableSlider(int count);
    void status(const QString& text);

    QImage image21Picture_;
    QPointer<Loadimg> loadimg_;
    bool messageOpen_ = false;
    common::OneAtATime loading_;
};

} // namespace Ombrix
