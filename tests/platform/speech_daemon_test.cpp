// The speech daemon a bulletin starts ends with the process that spoke, however it ends: the
// real speech control in a process of its own (the speaker, as Ombrix's filler speaks), the
// real speech-dispatcher, each case in a runtime folder of its own. A daemon that answered
// before is the desktop's: used, and left running.
#include "tests/support/processes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kHangGuardMs = 60000;

struct Process {
    qint64 pid = 0;
    qint64 parent = 0;
    qint64 group = 0;
    QByteArray commandLine; // arguments joined by blanks
};

// The living processes (a zombie has ended: nothing reaps them in some containers).
QList<Process> livingProcesses() {
    QList<Process> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ..."
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 3 || fields[0] == "Z")
            continue;
        found.append({pid, fields[1].toLongLong(), fields[2].toLongLong(), command.readAll().replace('\0', ' ')});
    }
    return found;
}

QList<Process> daemonsAt(const QByteArray& socket) {
    QList<Process> daemons;
    for (const Process& p : livingProcesses())
        if (p.commandLine.contains("speech-dispatcher ") && p.commandLine.contains(socket))
            daemons.append(p);
    return daemons;
}

QList<Process> livingInGroup(qint64 group) {
    QList<Process> members;
    for (const Process& p : livingProcesses())
        if (p.group == group)
            members.append(p);
    return members;
}

QByteArray names(const QList<Process>& processes) {
    QByteArray all;
    for (const Process& p : processes)
        all += QByteArray::number(p.pid) + ' ' + p.commandLine + '\n';
    return all;
}

// Polls until `done`; the bound only guards against a hang.
bool waitUntil(const std::function<bool()>& done, int boundMs = kHangGuardMs) {
    const QDeadlineTimer bound(boundMs);
    while (!done()) {
        if (bound.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A connection to the unix socket at `path`, -1 when nothing answers there.
int connectTo(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof(address.sun_path));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    ::close(fd);
    return -1;
}

bool answers(const QByteArray& path) {
    const int fd = connectTo(path);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// The daemon's side of the connections its clients hold (state 03 in /proc/net/unix).
int clientsAt(const QByteArray& path) {
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    int clients = 0;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        clients += fields.size() == 8 && fields[5] == "03" && fields[7] == path;
    }
    return clients;
}

// A sound server that takes connections and never answers: the daemon's audio output waits.
class SilentSoundServer {
public:
    explicit SilentSoundServer(const QString& path) : path_(QFile::encodeName(path)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path_.constData(), sizeof(address.sun_path));
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listening_ =
            ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd_, 64) == 0;
    }
    ~SilentSoundServer() { ::close(fd_); }
    bool listening() const { return listening_; }
    QByteArray address() const { return "unix:" + path_; }

private:
    QByteArray path_;
    int fd_ = -1;
    bool listening_ = false;
};

// The speaker's (and so its daemon's) session: a runtime folder and home of the case's own.
QProcessEnvironment sessionIn(const QTemporaryDir& runtime, const QByteArray& soundServer) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("HOME"), runtime.path());
    env.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(soundServer));
    env.remove(QStringLiteral("SPEECHD_ADDRESS"));
    return env;
}

QByteArray socketIn(const QTemporaryDir& runtime) {
    return QFile::encodeName(runtime.filePath(QStringLiteral("speech-dispatcher/speechd.sock")));
}

TEST(SpeechDaemon, TheDaemonABulletinStartedEndsWithTheProcessThatSpoke) {
    const struct {
        const char* what;
        bool killed;     // else it ends as Ombrix does after the farewell
        bool audioWaits; // the audio output never answers: the daemon is held loading its modules
    } cases[] = {
        {"the process ends", false, false},
        {"the process is killed", true, false},
        {"the process ends while the daemon waits for audio", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir runtime;
        ASSERT_TRUE(runtime.isValid());
        const QByteArray socket = socketIn(runtime);
        SilentSoundServer silent(runtime.filePath(QStringLiteral("silent")));
        ASSERT_TRUE(silent.listening());
        const QByteArray nowhere = "unix:" + QFile::encodeName(runtime.filePath(QStringLiteral("none")));

        QProcess speaker;
        speaker.setProcessEnvironment(sessionIn(runtime, c.audioWaits ? silent.address() : nowhere));
        speaker.setProcessChannelMode(QProcess::ForwardedChannels);
        speaker.start(QStringLiteral(OMBRIX_SPEAKER), {});
        ASSERT_TRUE(speaker.waitForStarted(30000));

        std::optional<Process> daemon;
        ASSERT_TRUE(waitUntil([&] {
            const QList<Process> found = daemonsAt(socket);
            if (!found.isEmpty())
                daemon = found.first();
            return daemon.has_value();
        })) << "no daemon started";
        // The speaker's own, in a group of its own that its output modules join.
        EXPECT_EQ(daemon->parent, speaker.processId());
        EXPECT_EQ(daemon->group, daemon->pid);
        int client = -1;
        if (c.audioWaits) {
            ASSERT_TRUE(waitUntil([&] { return livingInGroup(daemon->pid).size() > 1; })) << "no output module";
            EXPECT_FALSE(answers(socket)); // still loading its modules
        } else {
            // The engine is connected; a second client keeps the idle time-out from ending it.
            ASSERT_TRUE(waitUntil([&] { return clientsAt(socket) >= 1; })) << "the engine never connected";
            client = connectTo(socket);
            EXPECT_GE(client, 0);
        }

        if (c.killed) {
            speaker.kill();
            ASSERT_TRUE(speaker.waitForFinished(kHangGuardMs));
        } else {
            speaker.write("end\n");
            ASSERT_TRUE(speaker.waitForFinished(kHangGuardMs));
            EXPECT_EQ(speaker.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(speaker.exitCode(), 0);
        }
        EXPECT_TRUE(waitUntil([&] { return livingInGroup(daemon->pid).isEmpty(); }))
            << names(livingInGroup(daemon->pid)).toStdString();
        if (client >= 0)
            ::close(client);
    }
}

TEST(SpeechDaemon, ADaemonThatAnsweredBeforeIsUsedAndLeftRunning) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray socket = socketIn(runtime);
    const QProcessEnvironment env =
        sessionIn(runtime, "unix:" + QFile::encodeName(runtime.filePath(QStringLiteral("none"))));
    QProcess desktops;
    desktops.setProcessEnvironment(env);
    desktops.start(QStringLiteral("speech-dispatcher"),
                   {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                    QStringLiteral("--communication-method"), QStringLiteral("unix_socket"),
                    QStringLiteral("--socket-path"), QFile::decodeName(socket)});
    ASSERT_TRUE(desktops.waitForStarted(30000)) << "speech-dispatcher is not installed (scripts/install-deps.sh)";
    ASSERT_TRUE(waitUntil([&] { return answers(socket); }));
    ASSERT_TRUE(waitUntil([&] { return clientsAt(socket) == 0; })); // the look has been let go

    QProcess speaker;
    speaker.setProcessEnvironment(env);
    speaker.setProcessChannelMode(QProcess::ForwardedChannels);
    speaker.start(QStringLiteral(OMBRIX_SPEAKER), {});
    ASSERT_TRUE(speaker.waitForStarted(30000));
    ASSERT_TRUE(waitUntil([&] { return clientsAt(socket) >= 1; })) << "the engine never connected";
    speaker.write("end\n");
    ASSERT_TRUE(speaker.waitForFinished(kHangGuardMs));
    EXPECT_EQ(speaker.exitCode(), 0);

    EXPECT_EQ(desktops.state(), QProcess::Running);
    EXPECT_TRUE(answers(socket));
    const QList<Process> daemons = daemonsAt(socket);
    ASSERT_EQ(daemons.size(), 1) << names(daemons).toStdString();
    EXPECT_EQ(daemons[0].pid, desktops.processId());
    testing_support::stopProcess(desktops);
}

} // namespace
