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
    if (program.isEmpty() || !runtime_.isValid())
        return;
    socket_ = runtime_.filePath(QStringLiteral("native"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("HOME"), runtime_.path());
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start(program, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                            QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
                            QStringLiteral("--log-level=error"), QStringLiteral("--load=module-null-sink"),
                            QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
    if (!server_.waitForStarted())
        return;
    QDeadlineTimer bound(20000);
    while (!QFileInfo::exists(socket_) && !bound.hasExpired() && server_.state() == QProcess::Running)
        QThread::msleep(20);
    ready_ = QFileInfo::exists(socket_);
}

PulseServer::~PulseServer() {
    server_.kill();
    server_.waitForFinished();
}

QByteArray PulseServer::address() const {
    return "unix:" + QFile::encodeName(socket_);
}

} // namespace testing_support
