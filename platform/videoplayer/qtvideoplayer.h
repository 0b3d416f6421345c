#pragma once
// Qt Multimedia's player and video widget behind the video player control, in a module of its
// own that platform loads on the first player made.

#include "platform/videoplayer.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

namespace platform {

class QtVideoPlayer : public VideoPlayer {
    Q_OBJECT
public:
    explicit QtVideoPlayer(QWidget* owner);
    ~QtVideoPlayer() override;
    QWidget* view() const override;
    void play(const QList<QUrl>& sources) override;
    void stop() override;

private:
    void playNext();
    void start(const QUrl& source);
    void sourceFailed();
    void replacePlayer();

    QVideoWidget* view_;
    QMediaPlayer* player_;
    QAudioOutput* output_;
    QList<QUrl> pending_;
    QUrl current_;
    bool frameSeen_ = false;
    // Tries of the current source so far.
    int tries_ = 0;
    // A failure of the current attempt has been handled (the player may report it twice).
    bool failureHandled_ = false;
    // Counts the starts and the stops: a deferred start of an earlier one does nothing.
    quint64 attempt_ = 0;
};

} // namespace platform

// The module's one entry: a new player owned by the caller.
extern "C" Q_DECL_EXPORT platform::VideoPlayer* ombrixCreateVideoPlayer(QWidget* owner);
