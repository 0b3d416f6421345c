#pragma once

#include "platform/platform_export.h"
// The media player control: open (which starts playback), play, pause, stop and the
// end-of-playback event. The real player has the helper program ombrix-sound (beside this
// library) decode the MP3 and play it through the PulseAudio server, so a short sound loads no
// media framework and leaves neither the decoder nor the server's client in the caller. Where
// the file is no MP3, no server answers but a sound card could play it, or the helper is
// missing, it hands the file to Qt Multimedia's player, loaded from its own module on first use.
// A file that is missing or cannot be played, or a machine without an audio device, counts as
// played to its end: the event still comes, once, after open() has returned, so that whatever
// waits for it (the start-up, the farewell) goes on. Tests install a FakeMediaPlayer.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

class OMBRIX_PLATFORM_EXPORT MediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Opens the file (found without regard to case) and starts playing it.
    virtual void open(const QString& path) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // The path last opened.
    virtual QString fileName() const = 0;

Q_SIGNALS:
    // Once per open(): the file has played to its end, or could not be played at all.
    void playbackEnded();
    // Just before playbackEnded when the file could not be played at all (missing, not a
    // sound, no audio device), so a caller that repeats the sound can tell the two apart.
    void playbackFailed();

protected:
    // Each open() starts a new generation; an end reported for an older one is stale.
    quint64 beginOpen() { return ++openGeneration_; }
    quint64 currentOpen() const { return openGeneration_; }
    // The one end of an open's generation: played to its end, or could not be played at all.
    // Ends of older generations and a second end of the current one are dropped.
    void endOpen(quint64 generation, bool played);

private:
    quint64 openGeneration_ = 0;
    quint64 endedGeneration_ = 0;
};

// A new player of the installed kind (the real one unless a test set a factory).
OMBRIX_PLATFORM_EXPORT std::unique_ptr<MediaPlayer> createMediaPlayer(QObject* parent = nullptr);
using MediaPlayerFactory = std::function<std::unique_ptr<MediaPlayer>(QObject* parent)>;
// An empty factory restores the real player.
OMBRIX_PLATFORM_EXPORT void setMediaPlayerFactory(MediaPlayerFactory factory);

class OMBRIX_PLATFORM_EXPORT PulseMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    // The helper is ombrix-sound beside this library unless another program is named.
    explicit PulseMediaPlayer(QObject* parent = nullptr, const QString& helper = QString());
    // Stops the helper and waits for it: none is left playing or unreaped.
    ~PulseMediaPlayer() override;
    void open(const QString& path) override;
    // Resumes after pause(); after stop() plays the file again from its start.
    void play() override;
    void pause() override;
    // Ends the playback without the event.
    void stop() override;
    QString fileName() const override;

private:
    void start();
    void finish(quint64 run, quint64 generation, int outcome);
    void handOver(quint64 generation);
    struct Private;
    std::unique_ptr<Private> d;
};

// Qt Multimedia's player from its own module, loaded on the first call; null when the module
// cannot be loaded.
OMBRIX_PLATFORM_EXPORT std::unique_ptr<MediaPlayer> createQtMediaPlayer(QObject* parent = nullptr);

} // namespace platform
