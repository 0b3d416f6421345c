#pragma once
// The media player control: open (which starts playback), play, pause, stop and the
// end-of-playback event. The real player is Qt Multimedia (QMediaPlayer + QAudioOutput). A file
// that is missing or cannot be played, or a machine without an audio device, counts as played
// to its end: the event still comes, once, after open() has returned, so that whatever waits
// for it (the start-up, the farewell) goes on. Tests install a FakeMediaPlayer.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

class MediaPlayer : public QObject {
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
};

// A new player of the installed kind (the real one unless a test set a factory).
std::unique_ptr<MediaPlayer> createMediaPlayer(QObject* parent = nullptr);
using MediaPlayerFactory = std::function<std::unique_ptr<MediaPlayer>(QObject* parent)>;
// An empty factory restores the real player.
void setMediaPlayerFactory(MediaPlayerFactory factory);

class QtMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit QtMediaPlayer(QObject* parent = nullptr);
    ~QtMediaPlayer() override;
    void open(const QString& path) override;
    void play() override;
    void pause() override;
    void stop() override;
    QString fileName() const override;

private:
    void endOnce(quint64 generation);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
