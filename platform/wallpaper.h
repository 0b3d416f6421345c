#pragma once

#include "platform/platform_export.h"
// The desktop wallpaper, as SystemParametersInfoA (SPI_SETDESKWALLPAPER) and the desktop's
// "WallpaperStyle" and "TileWallpaper" values set it. On Linux each desktop keeps its
// wallpaper in its own settings: the backend follows XDG_CURRENT_DESKTOP (a colon list, any
// case; else DESKTOP_SESSION) and is driven by the desktop's own tools, run from argument
// lists with a time-out, their exit status and output checked. Any other X11 session gets feh,
// or the root window's pixmap through xcb. An unknown Wayland compositor has no backend: the
// call fails and nothing changes.
//
// Desktops do not reread a file replaced under the same name, so each call hands the desktop a
// fresh name beside the bitmap (a hard link, else a copy) and removes the one handed over before.
// Tests install a RecordingWallpaper, or a RecordingCommandRunner under the real one.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform::wallpaper {

enum class Style { Center, Tile, Stretch };

class OMBRIX_PLATFORM_EXPORT Wallpaper {
public:
    virtual ~Wallpaper() = default;
    // Makes the picture file the wallpaper; without a style the desktop keeps its own. False
    // when the desktop did not take it.
    virtual bool set(const QString& bitmap, std::optional<Style> style) = 0;
};

// The installed wallpaper, else the desktop's.
OMBRIX_PLATFORM_EXPORT Wallpaper& wallpaper();
// nullptr restores the desktop's.
OMBRIX_PLATFORM_EXPORT void setWallpaper(Wallpaper* wallpaper);
OMBRIX_PLATFORM_EXPORT bool set(const QString& bitmap, std::optional<Style> style);

// How the desktop backends run the desktop's tools.
struct CommandResult {
    bool finished = false; // started and ended within the time-out
    int exitCode = -1;
    QByteArray output; // standard output
    bool ok() const { return finished && exitCode == 0; }
};

class OMBRIX_PLATFORM_EXPORT CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // The program is installed (found on PATH).
    virtual bool available(const QString& program) = 0;
    // Runs to its end, at most kCommandTimeoutMs; never through a shell.
    virtual CommandResult run(const QString& program, const QStringList& arguments) = 0;
};
inline constexpr int kCommandTimeoutMs = 15000;

// How the process runner waits for a tool: by default right here; a program with an event loop
// installs a wait that runs `work` elsewhere and keeps its own thread going. nullptr restores
// the default.
using CommandWait = std::function<void(const std::function<void()>& work)>;
OMBRIX_PLATFORM_EXPORT void setCommandWait(CommandWait wait);

// The installed runner, else the one that starts processes.
OMBRIX_PLATFORM_EXPORT CommandRunner& commandRunner();
// nullptr restores the real one.
OMBRIX_PLATFORM_EXPORT void setCommandRunner(CommandRunner* runner);

enum class Backend { None, Gnome, Cinnamon, Mate, Xfce, Plasma, LxQt, Lxde, X11 };

// The backend for the session's variables; `x11` tells whether an X11 display (not Wayland) is
// there for the desktops this table does not know.
OMBRIX_PLATFORM_EXPORT Backend backendFor(const QString& currentDesktop, const QString& desktopSession, bool x11);
// From the environment of this process.
OMBRIX_PLATFORM_EXPORT Backend sessionBackend();

// Hands `picture` to the desktop through `backend`; false when a step failed or there is none.
OMBRIX_PLATFORM_EXPORT bool setWith(Backend backend, const QString& picture, std::optional<Style> style);

// A fresh name of `bitmap` beside it ("typhoon-3.bmp" for "typhoon.bmp"); "" when none could
// be made. Nothing is removed here.
OMBRIX_PLATFORM_EXPORT QString linkFresh(const QString& bitmap);
// Removes the names linkFresh made for `bitmap`, all but `keep`.
OMBRIX_PLATFORM_EXPORT void removeLinks(const QString& bitmap, const QString& keep);

// The root window's background on the display `display` (DISPLAY when empty), stretched to the
// screen, kept after this process ends (_XROOTPMAP_ID, ESETROOT_PMAP_ID); the pixmap set before
// this way is freed. False without X11 or when the picture does not load.
OMBRIX_PLATFORM_EXPORT bool setRootPixmap(const QString& picture, const QString& display = {});

} // namespace platform::wallpaper
