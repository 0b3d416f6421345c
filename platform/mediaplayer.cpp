#include "mediaplayer.h"

#include "core/filenames.h"
#include "core/folders.h"
#include "soundhelper/exitcodes.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {
namespace {

MediaPlayerFactory& installedFactory() {
    static MediaPlayerFactory factory;
    return factory;
}

enum class Outcome { Ended, Unplayable, HandOver, Stopped };

// A helper that has not ended this long after it was told to stop (stuck on a server that
// never answers) is killed, so neither a stop nor the farewell hangs on it.
constexpr std::chrono::seconds kStopBound{2};

// One start of the helper, shared by the player and the thread that starts and reaps it.
struct Run {
    std::mutex mutex;
    std::condition_variable reapedNow;
    // Set by the player: a helper not started yet never starts.
    bool halted = false;
    pid_t pid = 0;
    // Until then the pid is still the helper's (at worst a zombie), so killing it is safe.
    bool reaped = false;
};

Outcome outcomeOf(int status) {
    if (WIFEXITED(status)) {
        switch (WEXITSTATUS(status)) {
        case soundhelper::kPlayed:
            return Outcome::Ended;
        case soundhelper::kStopped:
            return Outcome::Stopped;
        case soundhelper::kHandOver:
        case 127: // could not be run after all
            return Outcome::HandOver;
        default:
            return Outcome::Unplayable;
        }
    }
    // A helper that crashed counts as not played, so a caller that repeats the sound stops.
    return Outcome::Unplayable;
}

// Starts the helper on `file` with `input` as its standard input and waits for its end.
Outcome runHelper(const QByteArray& helper, const QByteArray& file, int input, Run& run) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    // The helper keeps none of the caller's descriptors (a lock, a socket) open after the caller.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    char* const arguments[] = {const_cast<char*>(helper.constData()), const_cast<char*>(file.constData()), nullptr};
    pid_t pid = 0;
    int error = ECANCELED;
    {
        std::lock_guard lock(run.mutex);
        if (!run.halted)
            error = ::posix_spawn(&pid, helper.constData(), &actions, nullptr, arguments, environ);
        if (error == 0)
            run.pid = pid;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(input);
    if (error == ECANCELED)
        return Outcome::Stopped;
    // A missing helper leaves the sound to the Qt player rather than silent.
    if (error != 0)
        return Outcome::HandOver;

    // Waits without reaping, so that the player may still kill this pid meanwhile.
    siginfo_t info{};
    int waited = 0;
    while ((waited = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT)) < 0 && errno == EINTR) {
    }
    int status = 0;
    pid_t reaped = 0;
    {
        std::lock_guard lock(run.mutex);
        while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        run.reaped = true;
    }
    run.reapedNow.notify_all();
    // Reaped by someone else (SIGCHLD ignored): how it ended is unknown, most likely played.
    if (waited < 0 || reaped != pid)
        return Outcome::Ended;
    return outcomeOf(status);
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
    QByteArray helper;
    QString fileName;
    QString resolved;
    // Each start and each halt begin a new run; an outcome posted for an older one is stale.
    quint64 run = 0;
    std::shared_ptr<Run> current;
    // Joinable from the start of the helper until its outcome is taken: play() then starts again.
    std::thread worker;
    // Our end of the helper's standard input; closing it stops the helper.
    int input = -1;
    // The Qt player takes what this one cannot play; made on the first hand-over.
    std::unique_ptr<MediaPlayer> fallback;
    bool fallbackTried = false;
    quint64 fallbackGeneration = 0;
    bool fallbackFailed = false;

    void say(const char* word) const {
        // No SIGPIPE when the helper has already ended, and never a wait on it.
        if (input >= 0)
            ::send(input, word, std::strlen(word), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    void closeInput() {
        if (input >= 0)
            ::close(std::exchange(input, -1));
    }
    void halt() {
        ++run;
        if (!worker.joinable()) {
            closeInput();
            return;
        }
        say("stop\n");
        closeInput();
        {
            std::unique_lock lock(current->mutex);
            current->halted = true;
            if (!current->reapedNow.wait_for(lock, kStopBound, [this] { return current->pid == 0 || current->reaped; }))
                ::kill(current->pid, SIGKILL);
        }
        worker.join();
    }
    bool handedOver(quint64 current) const { return fallback && fallbackGeneration == current; }
};

PulseMediaPlayer::PulseMediaPlayer(QObject* parent, const QString& helper)
    : MediaPlayer(parent), d(std::make_unique<Private>()) {
    d->helper = QFile::encodeName(helper);
}

PulseMediaPlayer::~PulseMediaPlayer() {
    // The worker posts to this object; it must be gone first.
    d->halt();
}

void PulseMediaPlayer::open(const QString& path) {
    const quint64 generation = beginOpen();
    d->fileName = path;
    d->halt();
    if (d->fallback)
        d->fallback->stop();
    d->fallbackGeneration = 0;
    d->resolved = files::resolve(path);
    if (!QFileInfo(d->resolved).isFile()) {
        QMetaObject::invokeMethod(
            this, [this, generation] { endOpen(generation, false); }, Qt::QueuedConnection);
        return;
    }
    start();
}

void PulseMediaPlayer::start() {
    d->halt();
    const quint64 run = ++d->run;
    const quint64 generation = currentOpen();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        QMetaObject::invokeMethod(
            this, [this, run, generation] { finish(run, generation, int(Outcome::HandOver)); }, Qt::QueuedConnection);
        return;
    }
    if (d->helper.isEmpty())
        d->helper = QFile::encodeName(folderOfModule(reinterpret_cast<const void*>(&createQtMediaPlayer)) +
                                      QStringLiteral("/ombrix-sound"));
    d->input = ends[0];
    d->current = std::make_shared<Run>();
    // Started and waited for off the caller's thread, which only hears how it ended.
    d->worker = std::thread([this, run, generation, helper = d->helper, file = QFile::encodeName(d->resolved),
                             state = d->current, input = ends[1]] {
        const Outcome outcome = runHelper(helper, file, input, *state);
        QMetaObject::invokeMethod(
            this, [this, run, generation, outcome] { finish(run, generation, int(outcome)); }, Qt::QueuedConnection);
    });
}

void PulseMediaPlayer::play() {
    if (d->handedOver(currentOpen())) {
        d->fallback->play();
        return;
    }
    if (d->resolved.isEmpty() || !QFileInfo(d->resolved).isFile())
        return;
    if (!d->worker.joinable()) {
        start();
        return;
    }
    d->say("play\n");
}

void PulseMediaPlayer::pause() {
    if (d->handedOver(currentOpen())) {
        d->fallback->pause();
        return;
    }
    if (d->worker.joinable())
        d->say("pause\n");
}

void PulseMediaPlayer::stop() {
    if (d->handedOver(currentOpen()))
        d->fallback->stop();
    d->halt();
}

QString PulseMediaPlayer::fileName() const {
    return d->fileName;
}

void PulseMediaPlayer::finish(quint64 run, quint64 generation, int outcome) {
    if (run != d->run)
        return;
    // The worker has nothing left to do but return.
    if (d->worker.joinable())
        d->worker.join();
    d->closeInput();
    switch (Outcome(outcome)) {
    case Outcome::Ended:
        endOpen(generation, true);
        break;
    case Outcome::Unplayable:
        endOpen(generation, false);
        break;
    case Outcome::HandOver:
        handOver(generation);
        break;
    case Outcome::Stopped:
        break;
    }
}

void MediaPlayer::endOpen(quint64 generation, bool played) {
    if (generation != openGeneration_ || endedGeneration_ == generation)
        return;
    endedGeneration_ = generation;
    if (!played)
        Q_EMIT playbackFailed();
    Q_EMIT playbackEnded();
}

void PulseMediaPlayer::handOver(quint64 generation) {
    if (generation != currentOpen())
        return;
    if (!d->fallbackTried) {
        d->fallbackTried = true;
        d->fallback = createQtMediaPlayer();
        if (d->fallback) {
            connect(d->fallback.get(), &MediaPlayer::playbackFailed, this, [this] { d->fallbackFailed = true; });
            connect(d->fallback.get(), &MediaPlayer::playbackEnded, this,
                    [this] { endOpen(d->fallbackGeneration, !std::exchange(d->fallbackFailed, false)); });
        }
    }
    if (!d->fallback) {
        endOpen(generation, false);
        return;
    }
    d->fallbackGeneration = generation;
    d->fallback->open(d->fileName);
}

} // namespace platform
