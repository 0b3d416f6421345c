// The real programs: a second Ombrix.exe in the same program folder is refused and ends;
// ombrix-register registers and removes plug-ins as "regsvr32 -s" and "regsvr32 -u -s" do.
#include "platform/pluginhost.h"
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

TEST(OmbrixRegister, RegistersAndRemovesPlugInsInItsOwnProcess) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString store = folder.filePath("registry.json");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMBRIX_REGISTRY", store);
    qputenv("OMBRIX_REGISTRY", store.toUtf8());

    const QString probe = QStringLiteral(SHELL_PROBE_PLUGIN);
    const struct {
        QStringList arguments;
        int exitCode;
        bool registeredAfter;
    } steps[] = {
        {{probe}, 0, true},
        {{"-u", probe}, 0, false},
        {{probe, folder.filePath("Missing.dll")}, 1, true}, // the good one is still registered
        {{"-u", folder.filePath("Missing.dll")}, 1, true},
        {{"-u", probe}, 0, false},
        {{}, 2, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arguments.join(' ').toStdString());
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(OMBRIX_REGISTER), step.arguments);
        ASSERT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), step.exitCode) << tool.readAllStandardError().toStdString();
        EXPECT_EQ(tool.readAllStandardOutput(), QByteArray()); // silent, as "-s" is
        EXPECT_EQ(platform::plugins::registeredLibrary(QStringLiteral("project1.probewindow")).isEmpty(),
                  !step.registeredAfter);
    }
    qunsetenv("OMBRIX_REGISTRY");
}

} // namespace
