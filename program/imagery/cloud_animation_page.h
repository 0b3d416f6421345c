#pragma once
// The cloud animation page (page 7 of the entrance): the collected cloud frames and the state
// of their player. The player comes with its own issue; until then the tab's branch has
// nothing to prepare.

#include "program/shell/entrance_page.h"

#include <QStringList>
#include <functional>

namespace Ombrix {

class CloudAnimationPage : public EntrancePage {
public:
    // Any translucent window that closes ends the following (ShwFollowsAnimation).
    explicit CloudAnimationPage(QWidget* parent = nullptr);

    // Tab 12: turns the frame names into the player's sorted file list.
    bool PrepareCloudAnimation() { return true; }
    bool tabBranch() override { return PrepareCloudAnimation(); }

    // Adds the names, without extension, of the "*.jpg" files of "\GMS" in the program
    // folder to List2; `yield` runs before each name.
    void ListCloudFrames(const std::function<void()>& yield);

    QStringList List2; // cloud frames without extension
    bool ShwFollowsAnimation = false;
    bool LoadImageCancelled = false;
    int blendCounter = 0;
};

} // namespace Ombrix
