#include "x_server.h"

#include <QStandardPaths>

namespace testing_support {

PrivateXServer::PrivateXServer(const QString& screen) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        missing_ = true;
        error_ = QStringLiteral("Xvfb is not installed");
        return;
    }
    // -displayfd makes the server pick a free display and print its number once it accepts
    // connections, so there is neither a guessed number nor a polling loop.
    process_.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen});
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("Xvfb did not start: ") + process_.errorString();
        return;
    }
    QByteArray number;
    while (!number.contains('\n') && process_.waitForReadyRead(30000))
        number += process_.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty()) {
        error_ = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(process_.readAllStandardError());
        return;
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(number);
}

PrivateXServer::~PrivateXServer() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

} // namespace testing_support
