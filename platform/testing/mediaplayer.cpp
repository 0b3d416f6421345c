/*
 * Records each path. FailsAtOnce leaves the player stopped and posts a failure and then an end,
 * both delivered only after open() returns.
 */
#include "mediaplayer.h"

namespace platform {

void FakeMediaPlayer::open(const QString& path) {
    opened << path;
    playing = mode != Mode::FailsAtOnce;
    if (mode == Mode::FailsAtOnce)
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT playbackFailed();
                Q_EMIT playbackEnded();
            },
            Qt::QueuedConnection);
}

void FakeMediaPlayer::finish() {
    if (!playing)
        return;
    // Cleared first, so repeated finish() calls emit only one end.
    playing = false;
    Q_EMIT playbackEnded();
}

} // namespace platform
