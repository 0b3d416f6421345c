/*
 * Plays a file through Qt Multimedia for the media player control. Each open takes a generation
 * from beginOpen and ends it with endOpen, true only when the media reached its end. A file that
 * is missing, or a system with no audio output, ends the open with false without touching Qt
 * Multimedia. The player and its output are made on the first playable open and reused after.
 */
#include "qtmediaplayer.h"

#include "core/filenames.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace platform {

struct QtMediaPlayer::Private {
    // Made on the first open that can play, so a player that never plays costs nothing.
    QMediaPlayer* player = nullptr;
    QAudioOutput* output = nullptr;
    QString fileName;
};

QtMediaPlayer::QtMediaPlayer(QObject* parent) : MediaPlayer(parent), d(std::make_unique<Private>()) {}

// The player is a child of this object and is deleted only after d is gone; disconnecting first
// keeps its last signals away from the lambdas.
QtMediaPlayer::~QtMediaPlayer() {
    if (d->player)
        d->player->disconnect(this);
}

void QtMediaPlayer::open(const QString& path) {
    const quint64 generation = beginOpen();
    d->fileName = path;
    const QString resolved = files::resolve(path);
    const bool playable = QFileInfo(resolved).isFile() && !QMediaDevices::audioOutputs().isEmpty();
    if (!playable) {
        if (d->player)
            d->player->stop();
        // Queued, so the failed end reaches the caller after open returns, as a played end would.
        QMetaObject::invokeMethod(
            this, [this, generation] { endOpen(generation, false); }, Qt::QueuedConnection);
        return;
    }
    if (!d->player) {
        d->player = new QMediaPlayer(this);
        d->output = new QAudioOutput(this);
        d->player->setAudioOutput(d->output);
        connect(d->player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            // Both signals answer currentOpen(), so an end that comes late is reported against the
            // newest open.
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                endOpen(currentOpen(), status == QMediaPlayer::EndOfMedia);
        });
        connect(d->player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString&) {
            if (error != QMediaPlayer::NoError)
                endOpen(currentOpen(), false);
        });
    }
    // The resolved path may be relative; the URL is built from its absolute form.
    d->player->setSource(QUrl::fromLocalFile(QFileInfo(resolved).absoluteFilePath()));
    d->player->play();
}

void QtMediaPlayer::play() {
    if (d->player)
        d->player->play();
}

void QtMediaPlayer::pause() {
    if (d->player)
        d->player->pause();
}

void QtMediaPlayer::stop() {
    if (d->player)
        d->player->stop();
}

QString QtMediaPlayer::fileName() const {
    return d->fileName;
}

} // namespace platform

platform::MediaPlayer* ombrixCreateQtMediaPlayer(QObject* parent) {
    return new platform::QtMediaPlayer(parent);
}
