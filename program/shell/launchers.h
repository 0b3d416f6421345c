#pragma once
// The launch points of the entrance: plug-in starts, windows of the main program, Brevanto,
// the three outside links and the filler with its music preparation. Each entrance handler
// calls the one function named beside it; every message a launcher shows is shown here.

#include "startplugin.h"

#include <QString>

#include <functional>

class QWidget;

namespace common {
class Inet;
}

namespace Ombrix {

// Plug-in launchers. The ones returning bool report whether the plug-in started; those whose
// caller has nothing to do with the answer return nothing.
void LaunchGlimora();  // Label89 "台風LED": no message of its own
void LaunchModrake();  // Label47 "Modrake Analyzer": no message of its own
void LaunchPrevinta(); // Label30 "台風予想図支援": "起動できませんでした" on failure
void LaunchAnnalor();  // Label59 "これまでの台風": no message of its own
// Command2 "台風の自動検出": "起動できません" on failure; after a start it calls stopMirror,
// which stops the entrance's Timer9.
bool LaunchPresaro(const std::function<void()>& stopMirror = {});
// Tab 2 "電光掲示板" and tab 11 "ストリーミング": no message here, the tab handler shows its own.
bool LaunchTicklume();
bool LaunchStream();

// Galewick (Label16): starts the filler when "Sound.mp3" (or "sound.mp3") is in the program
// folder, else opens fillpr, which downloads the music through `inet` and then starts it.
// `inet` is the entrance's Inet1; `parent` the entrance, so that the dialog goes with it.
void LaunchFiller(common::Inet& inet, QWidget* parent = nullptr);

// Windows of the main program that later components build. Each component sets its slot;
// until then the launcher does nothing.
struct WindowLaunchers {
    std::function<void()> showLive;  // Label10 "ライブレーダ": the live radar window Live
    std::function<void()> showLiveC; // Label32 "ライブカメラ": the live camera window LiveC
    std::function<void()> showBBS;   // Label24 "掲示板": the FTP message board BBS
};
WindowLaunchers& windowLaunchers();
void ShowLive();
void ShowLiveC();
void ShowBBS();

// Label43 "天気情報": only says that the service is not available.
void ShowWeatherInfoNotice();

// Label94 "Brevanto": starts "Brevanto.exe" from the program folder when a file of exactly that
// name is there, else warns "Brevantoがインストールされていません".
void LaunchBrevanto();

// The links; what the browser makes of them is not examined.
void OpenJtwcPage();        // Label37 "米軍台風情報"
void OpenTyphoonListPage(); // Label34 "IMOC 台風情報"
void OpenVorticityPage();   // Label38 "エラー情報"

} // namespace Ombrix
