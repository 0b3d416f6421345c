#include "qtvideoplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace platform {

QtVideoPlayer::QtVideoPlayer(QWidget* owner)
    : VideoPlayer(owner), view_(new QVideoWidget(owner)), player_(nullptr), output_(nullptr) {
    // Without a sound device the audio branch would stall the whole pipeline: the picture
    // plays silent instead.
    if (!QMediaDevices::audioOutputs().isEmpty())
        output_ = new QAudioOutput(this);
    connect(view_->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (frame.isValid() && !frameSeen_) {
            frameSeen_ = true;
            Q_EMIT frameShown();
        }
    });
    replacePlayer();
}

void QtVideoPlayer::replacePlayer() {
    if (player_) {
        player_->disconnect(this);
        player_->setVideoOutput(nullptr);
        player_->setAudioOutput(nullptr);
        player_->stop();
        // Possibly inside its own signal.
        player_->deleteLater();
    }
    player_ = new QMediaPlayer(this);
    if (output_)
        player_->setAudioOutput(output_);
    player_->setVideoOutput(view_);
    // A source that ends or cannot be played hands over to the next, as a playlist does.
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            playNext();
        else if (status == QMediaPlayer::InvalidMedia)
            sourceFailed();
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
        if (error != QMediaPlayer::NoError)
            sourceFailed();
    });
}

QtVideoPlayer::~QtVideoPlayer() {
    player_->disconnect(this);
    player_->stop();
}

QWidget* QtVideoPlayer::view() const {
    return view_;
}

void QtVideoPlayer::play(const QList<QUrl>& sources) {
    stop();
    pending_ = sources;
    playNext();
}

void QtVideoPlayer::stop() {
    ++attempt_;
    pending_.clear();
    current_.clear();
    player_->stop();
    player_->setSource(QUrl());
}

void QtVideoPlayer::playNext() {
    current_.clear();
    if (pending_.isEmpty())
        return;
    tries_ = 0;
    start(pending_.takeFirst());
}

void QtVideoPlayer::start(const QUrl& source) {
    ++tries_;
    current_ = source;
    frameSeen_ = false;
    failureHandled_ = true;
    // Deferred: the player may report a status from inside setSource.
    QMetaObject::invokeMethod(
        this,
        [this, source, attempt = ++attempt_] {
            if (attempt != attempt_)
                return;
            failureHandled_ = false;
            // Emptied first: the same address again would be taken as no change.
            player_->setSource(QUrl());
            player_->setSource(source);
            player_->play();
        },
        Qt::QueuedConnection);
}

void QtVideoPlayer::sourceFailed() {
    if (failureHandled_ || current_.isEmpty())
        return;
    failureHandled_ = true;
    // A player that has failed a source does not always start the next one (on GStreamer it
    // can stall without a word): whatever comes next gets a fresh player.
    replacePlayer();
    // On a busy machine GStreamer now and then fails a clip that plays (about one start in ten
    // under full load), when its decoder meets the stream before the way to the picture is
    // linked: a source that fails before its first picture is tried up to three times before
    // the next one.
    constexpr int kTries = 3;
    if (!frameSeen_ && tries_ < kTries) {
        start(current_);
        return;
    }
    playNext();
}

} // namespace platform

platform::VideoPlayer* ombrixCreateVideoPlayer(QWidget* owner) {
    return new platform::QtVideoPlayer(owner);
}
