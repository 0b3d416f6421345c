/*
 * Each player the factory makes is remembered through a QPointer, so last() turns null once that
 * player is destroyed.
 */
#include "videoplayer.h"

#include <QPointer>

namespace platform {
namespace {
QPointer<RecordingVideoPlayer>& lastMade() {
    static QPointer<RecordingVideoPlayer> player;
    return player;
}
} // namespace

// The view is a child widget of owner, and Qt deletes it with the owner.
RecordingVideoPlayer::RecordingVideoPlayer(QWidget* owner) : VideoPlayer(owner), view_(new QWidget(owner)) {}

void RecordingVideoPlayer::play(const QList<QUrl>& sources) {
    // played keeps every call's list, empty ones included, while playing holds only the latest.
    played << sources;
    playing = sources;
}

void RecordingVideoPlayer::stop() {
    ++stops;
    playing.clear();
}

RecordingVideoPlayer* RecordingVideoPlayer::last() {
    return lastMade().data();
}

VideoPlayerFactory RecordingVideoPlayer::factory() {
    return [](QWidget* owner) {
        auto player = std::make_unique<RecordingVideoPlayer>(owner);
        lastMade() = player.get();
        return std::unique_ptr<VideoPlayer>(std::move(player));
    };
}

} // namespace platform
