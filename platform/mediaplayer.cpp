#include "mediaplayer.h"

#include "filenames.h"
#include "folders.h"
#include "mp3decoder.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <condition_variable>
#include <mutex>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <thread>
#include <utility>
#include <vector>

namespace platform {
namespace {

MediaPlayerFactory& installedFactory() {
    static MediaPlayerFactory factory;
    return factory;
}

// What the caller asks of a playing worker.
struct Playback {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    bool paused = false;
};

enum class Outcome { Ended, Unplayable, HandOver, Stopped };

// A short target buffer keeps stop() and pause() prompt; the sounds are too short to need more.
constexpr pa_usec_t kBufferUsec = 50'000;

// Playback devices that a player without the sound server could open directly.
bool hasAlsaPlaybackDevice() {
    const QStringList devices =
        QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*D*p")}, QDir::System | QDir::Files);
    return !devices.isEmpty();
}

Outcome playThroughPulse(const QString& file, Playback& playback) {
    Mp3Decoder decoder;
    if (!decoder.open(file))
        return Outcome::HandOver;
    const pa_sample_spec spec{PA_SAMPLE_S16NE, uint32_t(decoder.rate()), uint8_t(decoder.channels())};
    const auto target = uint32_t(pa_usec_to_bytes(kBufferUsec, &spec));
    const pa_buffer_attr attr{uint32_t(-1), target, uint32_t(-1), uint32_t(-1), uint32_t(-1)};
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "Ombrix", PA_STREAM_PLAYBACK, nullptr,
                                      QFileInfo(file).fileName().toUtf8().constData(), &spec, nullptr, &attr, &error);
    // Without a server and without a device nothing could play it: it has played, as the Qt
    // player would say, without loading the media framework to find that out.
    if (!stream)
        return hasAlsaPlaybackDevice() ? Outcome::HandOver : Outcome::Unplayable;

    std::vector<char> buffer(target);
    Outcome outcome = Outcome::Ended;
    for (;;) {
        {
            std::unique_lock lock(playback.mutex);
            playback.wake.wait(lock, [&] { return playback.stopped || !playback.paused; });
            if (playback.stopped) {
                outcome = Outcome::Stopped;
                break;
            }
        }
        const qsizetype size = decoder.read(buffer.data(), qsizetype(buffer.size()));
        // A broken frame ends the sound where it breaks, as a lost device does.
        if (size <= 0 || pa_simple_write(stream, buffer.data(), size_t(size), &error) < 0)
            break;
    }
    if (outcome == Outcome::Stopped)
        pa_simple_flush(stream, &error);
    else
        pa_simple_drain(stream, &error);
    pa_simple_free(stream);
    return outcome;
}

} // namespace

std::unique_ptr<MediaPlayer> createMediaPlayer(QObject* parent) {
    if (const MediaPlayerFactory& factory = installedFactory())
        return factory(parent);
    return std::make_unique<PulseMediaPlayer>(parent);
}

void setMediaPlayerFactory(MediaPlayerFactory factory) {
    installedFactory() = std::move(factory);
}

std::unique_ptr<MediaPlayer> createQtMediaPlayer(QObject* parent) {
    using Create = MediaPlayer* (*)(QObject*);
    static const Create create = [] {
        // Beside this library, in the build tree as in the program folder; never unloaded.
        QLibrary module(folderOfModule(reinterpret_cast<const void*>(&createQtMediaPlayer)) +
                        QStringLiteral("/libombrix_qtplayer.so"));
        return reinterpret_cast<Create>(module.resolve("ombrixCreateQtMediaPlayer"));
    }();
    return std::unique_ptr<MediaPlayer>(create ? create(parent) : nullptr);
}

struct PulseMediaPlayer::Private {
    QString fileName;
    QString resolved;
    // Each open() starts a new generation; an end reported for an older one is stale.
    quint64 generation = 0;
    quint64 endedGeneration = 0;
    std::shared_ptr<Playback> playback;
    std::thread worker;
    // Set when the worker has given its answer (or none will come): play() starts again.
    bool idle = true;
    // The Qt player takes what this one cannot play; made on the first hand-over.
    std::unique_ptr<MediaPlayer> fallback;
    bool fallbackTried = false;
    quint64 fallbackGeneration = 0;
    bool fallbackFailed = false;

    void halt() {
        if (!worker.joinable())
            return;
        {
            std::lock_guard lock(playback->mutex);
            playback->stopped = true;
        }
        playback->wake.notify_all();
        worker.join();
        idle = true;
    }
    bool handedOver() const { return fallback && fallbackGeneration == generation; }
};

PulseMediaPlayer::PulseMediaPlayer(QObject* parent) : MediaPlayer(parent), d(std::make_unique<Private>()) {}

PulseMediaPlayer::~PulseMediaPlayer() {
    // The worker posts to this object; it must be gone first.
    d->halt();
}

void PulseMediaPlayer::open(const QString& path) {
    const quint64 generation = ++d->generation;
    d->fileName = path;
    d->halt();
    if (d->fallback)
        d->fallback->stop();
    d->fallbackGeneration = 0;
    d->resolved = files::resolve(path);
    if (!QFileInfo(d->resolved).isFile()) {
        QMetaObject::invokeMethod(
            this, [this, generation] { endOnce(generation, false); }, Qt::QueuedConnection);
        return;
    }
    start();
}

void PulseMediaPlayer::start() {
    d->halt();
    d->idle = false;
    d->playback = std::make_shared<Playback>();
    const quint64 generation = d->generation;
    d->worker = std::thread([this, generation, file = d->resolved, playback = d->playback] {
        const Outcome outcome = playThroughPulse(file, *playback);
        if (outcome == Outcome::Ended || outcome == Outcome::Unplayable)
            QMetaObject::invokeMethod(
                this, [this, generation, played = outcome == Outcome::Ended] { endOnce(generation, played); },
                Qt::QueuedConnection);
        else if (outcome == Outcome::HandOver)
            QMetaObject::invokeMethod(
                this, [this, generation] { handOver(generation); }, Qt::QueuedConnection);
    });
}

void PulseMediaPlayer::play() {
    if (d->handedOver()) {
        d->fallback->play();
        return;
    }
    if (d->resolved.isEmpty() || !QFileInfo(d->resolved).isFile())
        return;
    if (d->idle) {
        start();
        return;
    }
    {
        std::lock_guard lock(d->playback->mutex);
        d->playback->paused = false;
    }
    d->playback->wake.notify_all();
}

void PulseMediaPlayer::pause() {
    if (d->handedOver()) {
        d->fallback->pause();
        return;
    }
    if (d->idle)
        return;
    std::lock_guard lock(d->playback->mutex);
    d->playback->paused = true;
}

void PulseMediaPlayer::stop() {
    if (d->handedOver())
        d->fallback->stop();
    d->halt();
}

QString PulseMediaPlayer::fileName() const {
    return d->fileName;
}

void PulseMediaPlayer::endOnce(quint64 generation, bool played) {
    if (generation == d->generation)
        d->idle = true;
    if (generation != d->generation || d->endedGeneration == generation)
        return;
    d->endedGeneration = generation;
    if (!played)
        Q_EMIT playbackFailed();
    Q_EMIT playbackEnded();
}

void PulseMediaPlayer::handOver(quint64 generation) {
    if (generation != d->generation)
        return;
    d->idle = true;
    if (!d->fallbackTried) {
        d->fallbackTried = true;
        d->fallback = createQtMediaPlayer();
        if (d->fallback) {
            connect(d->fallback.get(), &MediaPlayer::playbackFailed, this, [this] { d->fallbackFailed = true; });
            connect(d->fallback.get(), &MediaPlayer::playbackEnded, this,
                    [this] { endOnce(d->fallbackGeneration, !std::exchange(d->fallbackFailed, false)); });
        }
    }
    if (!d->fallback) {
        endOnce(generation, false);
        return;
    }
    d->fallbackGeneration = generation;
    d->fallback->open(d->fileName);
}

} // namespace platform
