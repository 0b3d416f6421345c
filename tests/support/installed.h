#pragma once
// Every swap of a platform service in the tests goes through these guards: the real service is
// back when the guard goes, also when an assertion ends the test early, so no later test meets
// a double that no longer exists. Putting back means the real one, not whatever was installed
// before: tests do not nest swaps of one service.

#include "core/clock.h"
#include "platform/connectivity.h"
#include "platform/filedialog.h"
#include "platform/foreground.h"
#include "platform/launcher.h"
#include "platform/mediaplayer.h"
#include "platform/messagebox.h"
#include "platform/wallpaper.h"
#include "platform/speech.h"
#include "platform/videoplayer.h"

#include <utility>

namespace testing_support {

// How each service is swapped; the empty value puts the real one back.
inline void install(platform::Clock* clock) {
    platform::setClock(clock);
}
inline void install(platform::MessageBoxSink* sink) {
    platform::setMessageBoxSink(sink);
}
inline void install(platform::FileDialog* dialog) {
    platform::setFileDialog(dialog);
}
inline void install(platform::UrlOpener* opener) {
    platform::setUrlOpener(opener);
}
inline void install(platform::ProcessLauncher* launcher) {
    platform::setProcessLauncher(launcher);
}
inline void install(platform::connectivity::ConnectivityProbe* probe) {
    platform::connectivity::setProbe(probe);
}
inline void install(platform::foreground::Desktop* desktop) {
    platform::foreground::setDesktop(desktop);
}
inline void install(platform::wallpaper::Wallpaper* wallpaper) {
    platform::wallpaper::setWallpaper(wallpaper);
}
inline void install(platform::wallpaper::CommandRunner* runner) {
    platform::wallpaper::setCommandRunner(runner);
}
inline void install(platform::Speech* speech) {
    platform::setSpeech(speech);
}
inline void install(platform::MediaPlayerFactory factory) {
    platform::setMediaPlayerFactory(std::move(factory));
}
inline void install(platform::VideoPlayerFactory factory) {
    platform::setVideoPlayerFactory(std::move(factory));
}

// Installs `value` (a pointer to an object the test owns, or a factory) for the guard's life.
template <class Value> class ScopedInstall {
public:
    explicit ScopedInstall(Value value) { install(std::move(value)); }
    // Value(nullptr) is the empty pointer or the empty factory, never a lambda of the test.
    ~ScopedInstall() { install(Value(nullptr)); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;
};

// A double installed for its own life: `Installed<platform::ManualClock> clock;`.
template <class Double> class Installed : public Double {
public:
    template <class... Args> explicit Installed(Args&&... args) : Double(std::forward<Args>(args)...) {}

private:
    // A member, so it puts the real one back before the double itself is destroyed.
    ScopedInstall<Double*> guard_{this};
};

} // namespace testing_support
