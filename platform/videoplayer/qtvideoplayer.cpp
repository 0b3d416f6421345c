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
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            playNext();
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
        if (error != QMediaPlayer::NoError)
            playNext();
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
    pending_.clear();
    player_->stop();
    player_->setSource(QUrl());
}

void QtVideoPlayer::playNext() {
    if (pending_.isEmpty())
        return;
    frameSeen_ = false;
    // Deferred: the player may report a status from inside setSource.
    const QUrl next = pending_.takeFirst();
    QMetaObject::invokeMethod(
        this,
        [this, next] {
            player_->setSource(next);
            player_->play();
        },
        Qt::QueuedConnection);
}

} // namespace platform

platform::VideoPlayer* ombrixCreateVideoPlayer(QWidget* owner) {
    return new platform::QtVideoPlayer(owner);
}
