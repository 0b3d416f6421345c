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
    : VideoPlayer(owner), view_(new QVideoWidget(owner)), player_(new QMediaPlayer(this)), output_(nullptr) {
    // Without a sound device the audio branch would stall the whole pipeline: the picture
    // plays silent instead.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        output_ = new QAudioOutput(this);
        player_->setAudioOutput(output_);
    }
    player_->setVideoOutput(view_);
    connect(view_->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (frame.isValid() && !frameSeen_) {
            frameSeen_ = true;
            Q_EMIT frameShown();
        }
    });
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
    retried_ = false;
    start(pending_.takeFirst());
}

void QtVideoPlayer::start(const QUrl& source) {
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
    // On a busy machine GStreamer now and then fails a clip that plays, when its decoder meets
    // the stream before the way to the picture is linked: a source that fails before its
    // first picture gets one more try before the next one.
    if (!frameSeen_ && !retried_) {
        retried_ = true;
        start(current_);
        return;
    }
    playNext();
}

} // namespace platform

platform::VideoPlayer* ombrixCreateVideoPlayer(QWidget* owner) {
    return new platform::QtVideoPlayer(owner);
}
