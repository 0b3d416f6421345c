// The real Ombrix.exe: a second copy in the same program folder is refused and ends.
#include "platform/singleinstance.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QProcessEnvironment environmentFor(const QTemporaryDir& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OMBRIX_PACING", "0");
    env.insert("OMBRIX_PROGRAM_FOLDER", folder.path());
    env.insert("OMBRIX_MESSAGE_LOG", folder.filePath("messages.log"));
    env.insert("OMBRIX_REGISTRY", folder.filePath("registry.json"));
    env.insert("OMBRIX_DRIVE_C", folder.filePath("drive_c"));
    return env;
}

// The first copy writes its process id into the lock once it holds it.
bool waitUntilHolding(const QString& lockPath, qint64 pid, QProcess& process) {
    for (int i = 0; i < 600 && process.state() == QProcess::Running; ++i) {
        QFile lock(lockPath);
        if (lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == pid)
            return true;
        QThread::msleep(50);
    }
    return false;
}

TEST(OmbrixProcess, SecondCopyIsRefusedWithTheMessage) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QProcessEnvironment env = environmentFor(folder);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(OMBRIX_EXE), {});
    ASSERT_TRUE(first.waitForStarted(30000));
    ASSERT_TRUE(waitUntilHolding(platform::SingleInstance::lockPathFor(folder.path()), first.processId(), first))
        << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(OMBRIX_EXE), {});
    EXPECT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);

    QFile log(folder.filePath("messages.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).trimmed(), QStringLiteral("エラー\tWarning\t既に起動しています"));

    EXPECT_EQ(first.state(), QProcess::Running); // the running copy is not disturbed
    first.kill();
    first.waitForFinished(30000);
}

} // namespace
