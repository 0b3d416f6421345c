#pragma once

#include "platform/platform_export.h"
// The video player control: a picture inside a window that plays the addresses it is given.
// The real player is Qt Multimedia's (GStreamer), in a module of its own loaded on the first
// player made, so nothing that never shows a video loads the media framework. Tests install a
// RecordingVideoPlayer.

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

class OMBRIX_PLATFORM_EXPORT VideoPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The picture, a child of the widget the player was made for.
    virtual QWidget* view() const = 0;
    // Stops whatever plays and plays these addresses one after another; an empty list only
    // stops, leaving the picture empty.
    virtual void play(const QList<QUrl>& sources) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // A source's first picture has reached the view.
    void frameShown();
};

// A new player whose view is a child of `owner` (the real one unless a test set a factory);
// null when the media module cannot be loaded.
OMBRIX_PLATFORM_EXPORT std::unique_ptr<VideoPlayer> createVideoPlayer(QWidget* owner);
using VideoPlayerFactory = std::function<std::unique_ptr<VideoPlayer>(QWidget* owner)>;
// An empty factory restores the real player.
OMBRIX_PLATFORM_EXPORT void setVideoPlayerFactory(VideoPlayerFactory factory);

} // namespace platform
