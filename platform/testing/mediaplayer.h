#pragma once
// A media player for tests.

#include "platform/mediaplayer.h"

namespace platform {

// Records what was asked; a test ends the playback when it wants, or lets every open fail.
class FakeMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    using MediaPlayer::MediaPlayer;
    enum class Mode { Plays, FailsAtOnce, NeverEnds };
    void open(const QString& path) override;
    void play() override { playing = true; }
    void pause() override { playing = false; }
    void stop() override { playing = false; }
    QString fileName() const override { return opened.isEmpty() ? QString() : opened.last(); }

    // The current playback reaches its end (nothing when nothing plays).
    void finish();

    Mode mode = Mode::Plays;
    QStringList opened;
    bool playing = false;
};

} // namespace platform
