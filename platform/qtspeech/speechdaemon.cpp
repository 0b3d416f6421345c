#include "speechdaemon.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::speechdaemon {
namespace {

// Seconds the daemon waits without a client before it ends by itself: it has one while the
// engine lives, and no reason to stay once the engine gave it up.
constexpr int kIdleSeconds = 5;
constexpr int kLookMs = 20;

// The daemon started here, 0 for none; whoever takes it ends it.
std::atomic<pid_t> started{0};
std::atomic<bool> ending{false};

// Where libspeechd connects: SPEECHD_ADDRESS "unix_socket:<path>", else the runtime folder's
// socket (libspeechd takes the cache folder where there is no runtime folder). Empty for a
// network address.
QByteArray socketPath() {
    const QString address = qEnvironmentVariable("SPEECHD_ADDRESS");
    if (!address.isEmpty()) {
        if (address.section(QLatin1Char(':'), 0, 0) != QLatin1String("unix_socket"))
            return {};
        const QString path = address.section(QLatin1Char(':'), 1);
        if (!path.isEmpty())
            return QFile::encodeName(path);
    }
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QFile::encodeName(runtime + QStringLiteral("/speech-dispatcher/speechd.sock"));
}

bool answers(const QByteArray& path) {
    sockaddr_un address{};
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A full backlog is a daemon that is there, if slow.
    const bool there =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 || errno == EAGAIN;
    ::close(fd);
    return there;
}

// The process is ending and the thread is not to run on into an application being taken
// down: it stays here until the process is gone.
[[noreturn]] void holdUntilTheEnd() {
    for (;;)
        ::pause();
}

// Whether the daemon has ended; it stays unreaped, so its process id (its group's) is not
// given to another process meanwhile.
bool hasEnded(pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid;
}

// Kills what is left of the daemon's group, then reaps the daemon.
void finish(pid_t pid) {
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The daemon's output modules: every other process of its group.
void killModules(pid_t daemon) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number || pid == daemon)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ..."
        const QByteArray text = stat.readAll();
        if (text.mid(text.lastIndexOf(')') + 2).split(' ').value(2).toInt() == daemon)
            ::kill(pid, SIGKILL);
    }
}

pid_t start(const QByteArray& path) {
    const QByteArray program = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")));
    if (program.isEmpty())
        return 0;
    const QByteArray timeout = QByteArray::number(kIdleSeconds);
    // "--spawn" keeps the user's choice to have no daemon started for them, as libspeechd's
    // start does; "--run-single" keeps it this thread's child.
    const char* const argv[] = {
        program.constData(),      "--spawn",     "--run-single",  "--timeout",      timeout.constData(),
        "--communication-method", "unix_socket", "--socket-path", path.constData(), nullptr};
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return 0;
    if (pid == 0) {
        // Only async-signal-safe calls until the program runs: the other threads are not here.
        ::setpgid(0, 0);
        // Sent when the thread that started it ends: at the control's end, or with the process
        // however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd)
            ::dup2(null, fd);
        ::close_range(3, ~0U, 0);
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::setpgid(pid, pid); // the group exists before anyone signals it
    return pid;
}

} // namespace

bool ensureAnswering() {
    const QByteArray path = socketPath();
    if (path.isEmpty())
        return true;
    if (answers(path))
        return true;
    if (ending)
        holdUntilTheEnd();
    pid_t pid = start(path);
    if (pid == 0)
        return false;
    started = pid;
    // end() may have come between the look and the start: then it found nothing to end.
    if (ending) {
        if (started.compare_exchange_strong(pid, 0))
            finish(pid);
        holdUntilTheEnd();
    }
    for (;;) {
        if (ending)
            holdUntilTheEnd();
        if (answers(path))
            return true;
        // It gave up without answering: another daemon came first, or it may not be started.
        if (hasEnded(pid))
            return answers(path);
        QThread::msleep(kLookMs);
    }
}

void end() {
    ending = true;
    const pid_t pid = started.exchange(0);
    if (pid <= 0)
        return;
    // Ended with the thread that started it, once the engine was closed.
    if (hasEnded(pid)) {
        finish(pid);
        return;
    }
    // The thread is still held in the engine's making or closing, on the daemon's socket. Were
    // the daemon to end now, the thread would run on into an application being taken down:
    // the daemon is frozen instead, answering nobody, until it dies with the thread at the
    // process's end. Its output modules, one perhaps held by an audio output that never
    // answers, go now.
    ::kill(pid, SIGSTOP);
    killModules(pid);
}

} // namespace platform::speechdaemon
