#pragma once
// The update page (page 5 of the entrance): the update check against the version text of the
// maker's server, and the service release that hands over to the updater and ends Ombrix.

#include "program/pagebase/entrance_page.h"

#include <QString>
#include <QTimer>
#include <functional>

class QLabel;
class QPlainTextEdit;

namespace common {
class Inet;
}

namespace Ombrix {

class ActiveLabel;

// What the hand-off needs of the rest of the program; the program fills it in once.
struct UpdateHandOff {
    std::function<void()> removeTrayIcon;
    // Ends the process at once: no window is unloaded and no farewell plays.
    std::function<void()> endProcess;
};
UpdateHandOff& updateHandOff();

class UpdatePage : public EntrancePage {
public:
    explicit UpdatePage(common::Inet& inet, QWidget* parent = nullptr);

    // Tab 4: the check runs at Timer3's next tick.
    bool StartUpdateCheck();
    bool tabBranch() override { return StartUpdateCheck(); }
    void stopTimers() override { Timer3.stop(); }

    void Label36_Click();
    void Timer3_Timer();
    void Command1_Click();

    // The version the check compares with ("5.0.1000.102"); the entrance hands over its own.
    std::function<QString()> ownVersion;

    ActiveLabel* Label36 = nullptr;   // "最新のアップデートを確認する"
    QLabel* Label52 = nullptr;        // status line
    QLabel* Label133 = nullptr;       // version line
    QPlainTextEdit* Text14 = nullptr; // release notes
    ActiveLabel* Command1 = nullptr;  // "サービスリリース"
    ActiveLabel* Image33 = nullptr;   // its button picture
    QTimer Timer3;

private:
    common::Inet& inet_;
};

} // namespace Ombrix
