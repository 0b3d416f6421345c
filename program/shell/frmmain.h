#pragma once
// The hidden tray window: refuses a second copy, greets by the hour, shows the typhoon number
// in the icon's tip, starts the ticker when asked to, offers the tray menu "操作" and ends the
// program after the farewell. It is never shown.

#include "platform/singleinstance.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;

namespace common {
class Inet;
}

namespace platform {
class MediaPlayer;
class TrayIcon;
} // namespace platform

namespace Ombrix {

class EntranceHooks;
class BitmapMenuStyle;

// The name of Ombrix's lock: one copy per desktop session, whichever folder it starts from.
inline constexpr char kSingleInstanceName[] = "ombrix";

// The platform pieces frmMain drives: the program hands it the real ones, tests the doubles.
struct frmMainParts {
    platform::TrayIcon* tray = nullptr;
    platform::MediaPlayer* MediaPlayer1 = nullptr; // the greeting
    platform::MediaPlayer* MediaPlayer2 = nullptr; // the farewell
    EntranceHooks* entrance = nullptr;
    std::function<bool(const QString& progId)> startPlugin; // empty: StartPlugin
};

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(const frmMainParts& parts, QWidget* parent = nullptr);
    ~frmMain() override;

    // False when another copy already runs: the user has been told, and this copy must end.
    bool Form_Load();

    // The tray icon's mouse message (WM_LBUTTONDBLCLK, WM_RBUTTONDOWN; others are ignored).
    void Form_MouseMove(int message, const QPoint& globalPos = QPoint());
    void menu_Click(int index);
    void Timer5_Timer();
    void MediaPlayer2_PlaybackEnded();
    void RemoveTrayIcon();

    // The clock labels, the wallpaper scheduler and the collectors.
    void Timer1_Timer();
    void Timer3_Timer();
    void Timer2_Timer();
    void Timer4_Timer();
    void Timer6_Timer();

    QMenu* operationMenu() const { return menuOperation_; }
    QAction* menu(int index) const { return menu_.at(size_t(index)); }
    QAction* menu1 = nullptr; // "調査": invisible, no handler
    QLabel* Label8 = nullptr; // the typhoon number
    // Hidden labels of the timers' work: the clock as "H:mm:ss" and "mm:ss", then the wallpaper
    // settings of the tick ([Update] Time, [image] data, [Update] Get), the new frame number and
    // the new course count (then the typhoon number).
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Picture1 = nullptr;    // hidden, sized to the scheduler's picture
    QComboBox* Combo1 = nullptr;   // the scheduler's wallpaper style: no items, no selection
    common::Inet* Inet1 = nullptr; // the scheduler's and the collectors' transfer control
    int EntranceShowCount = 0;

    // Timer5 removes a leftover update package; the others belong to the wallpaper updater
    // and the collectors, whose work starts them.
    QTimer Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7;
    // The last resort of the farewell, for a player that never reports the end.
    QTimer FarewellWatchdog;
    static constexpr int kFarewellWatchdogMs = 10000;

Q_SIGNALS:
    // The farewell has played (or could not): the tray icon is gone and the program may end.
    void farewellFinished();

private:
    void buildMenu();
    void beginFarewell();
    // Shows the entrance, also from minimised: a window kept off the task bar has no other way back.
    QWidget* bringUpEntrance();
    void showEntrancePage(int page);
    void startTimerWork();

    frmMainParts parts_;
    std::unique_ptr<platform::SingleInstance> instance_;
    QMenu* menuOperation_ = nullptr;
    std::array<QAction*, 6> menu_{};
    std::unique_ptr<BitmapMenuStyle> menuStyle_;
    bool leaving_ = false;
    bool ended_ = false;
};

} // namespace Ombrix
