/*
 * Makes video players through a factory a test installed or, when none is set, through the entry
 * point of a media module beside this library, looked up once on first need.
 */
#include "videoplayer.h"

#include "core/folders.h"

#include <QLibrary>

namespace platform {
namespace {

VideoPlayerFactory& installedFactory() {
    static VideoPlayerFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<VideoPlayer> createVideoPlayer(QWidget* owner) {
    if (const VideoPlayerFactory& factory = installedFactory())
        return factory(owner);
    using Create = VideoPlayer* (*)(QWidget*);
    // Static, so the lookup runs once: a missing module gives a null player on every later call
    // without a retry, and QLibrary going out of scope does not unload it.
    static const Create create = [] {
        // Beside this library, in the build tree as in the program folder; never unloaded.
        QLibrary module(folderOfModule(reinterpret_cast<const void*>(&createVideoPlayer)) +
                        QStringLiteral("/libombrix_videoplayer.so"));
        return reinterpret_cast<Create>(module.resolve("ombrixCreateVideoPlayer"));
    }();
    return std::unique_ptr<VideoPlayer>(create ? create(owner) : nullptr);
}

void setVideoPlayerFactory(VideoPlayerFactory factory) {
    installedFactory() = std::move(factory);
}

} // namespace platform
