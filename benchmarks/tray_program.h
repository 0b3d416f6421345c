// Ombrix's tray window built in a benchmark's own process as Ombrix.exe builds it (its tray
// icon, greeting and farewell players, entrance access and plug-in start), without the splash.
#pragma once

#include "program/shell/entrance.h"
#include "program/shell/frmmain.h"

#include "platform/mediaplayer.h"
#include "platform/tray.h"

#include <memory>

namespace bench {

struct TrayProgram {
    platform::QtTrayIcon tray;
    std::unique_ptr<platform::MediaPlayer> greeting = platform::createMediaPlayer();
    std::unique_ptr<platform::MediaPlayer> farewell = platform::createMediaPlayer();
    Ombrix::EntranceAccess entrance;
    std::unique_ptr<Ombrix::frmMain> trayWindow;
    // Whether the tray window's load succeeded.
    bool loaded = false;

    TrayProgram();
    ~TrayProgram();
    TrayProgram(const TrayProgram&) = delete;
    TrayProgram& operator=(const TrayProgram&) = delete;
};

// Lets the server and the window manager finish with the last window before the next one.
void settle();

} // namespace bench
