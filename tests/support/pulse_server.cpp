/*
 * Starts pulseaudio on a temporary runtime folder with a null sink and a unix socket of its own,
 * and counts it as ready once that socket file exists. The constructor stops at the first failure
 * and leaves the reason in error_. address() builds the PULSE_SERVER value from the socket path.
 * The destructor kills the process outright, with no terminate step.
 */
#include "tests/support/pulse_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

namespace testing_support {

PulseServer::PulseServer() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        error_ = QStringLiteral("pulseaudio is not installed (scripts/install-deps.sh installs it)");
        return;
    }
    if (!runtime_.isValid()) {
        error_ = QStringLiteral("no temporary folder for its runtime folder");
        return;
    }
    socket_ = runtime_.filePath(QStringLiteral("native"));
    // Only what it needs: with the caller's session bus it would claim the bus's sound-server
    // name and end when another server holds it already.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("HOME"), runtime_.path());
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Not daemonized, so QProcess keeps hold of the server itself. An idle time of -1 keeps it up
    // between uses, and -n skips the default script, so only the two modules loaded here are
    // there. Anonymous auth lets clients connect without a cookie.
    server_.start(program, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                            QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                            QStringLiteral("--log-level=error"), QStringLiteral("--load=module-null-sink"),
                            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
    if (!server_.waitForStarted()) {
        error_ = QStringLiteral("pulseaudio did not start: ") + server_.errorString();
        return;
    }
    // Bounded only so that a server that never comes up fails the test rather than hangs it.
    QDeadlineTimer bound(20000);
    // waitForFinished(20) is both the 20 ms pause and an early end when the server exits.
    while (!QFileInfo::exists(socket_) && !bound.hasExpired() && server_.state() == QProcess::Running)
        server_.waitForFinished(20);
    // Checked again, since the loop also ends on the deadline or on exit.
    ready_ = QFileInfo::exists(socket_);
    if (!ready_)
        error_ = server_.state() == QProcess::Running ? QStringLiteral("pulseaudio did not come up")
                                                      : QStringLiteral("pulseaudio ended (its messages above)");
}

PulseServer::~PulseServer() {
    server_.kill();
    server_.waitForFinished();
}

QByteArray PulseServer::address() const {
    return "unix:" + QFile::encodeName(socket_);
}

} // namespace testing_support
