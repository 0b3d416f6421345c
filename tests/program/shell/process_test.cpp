// The real programs: a second Ombrix.exe of the same desktop session is refused and ends,
// whichever program folder it starts from; ombrix-register registers and removes plug-ins as
// "regsvr32 -s" and "regsvr32 -u -s" do.
#include "platform/pluginhost.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A program folder of its own; the session is the test's (its runtime folder) on `display`.
QProcessEnvironment environmentFor(const QTemporaryDir& folder, const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OMBRIX_PACING", "0");
    env.insert("OMBRIX_PROGRAM_FOLDER", folder.path());
    env.insert("OMBRIX_MESSAGE_LOG", folder.filePath("messages.log"));
    env.insert("OMBRIX_REGISTRY", folder.filePath("registry.json"));
    env.insert("OMBRIX_DRIVE_C", folder.filePath("drive_c"));
    env.insert("DISPLAY", display);
    env.remove("WAYLAND_DISPLAY");
    return env;
}

// A copy writes its process id into its session's lock, in the runtime folder, once it holds it.
bool waitUntilHolding(const QString& runtime, QProcess& process) {
    for (int i = 0; i < 600 && process.state() == QProcess::Running; ++i) {
        for (const QString& name : QDir(runtime).entryList({QStringLiteral("ombrix-*.lock")}, QDir::Files)) {
            QFile lock(QDir(runtime).filePath(name));
            if (lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == process.processId())
                return true;
        }
        QThread::msleep(50);
    }
    return false;
}

QString messages(const QTemporaryDir& folder) {
    QFile log(folder.filePath("messages.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).trimmed() : QString();
}

void end(QProcess& process) {
    process.kill();
    process.waitForFinished(30000);
}

TEST(OmbrixProcess, OneCopyPerSessionWhicheverFolderItStartsFrom) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QTemporaryDir firstFolder;
    ASSERT_TRUE(firstFolder.isValid());
    QProcess first;
    first.setProcessEnvironment(environmentFor(firstFolder, ":90"));
    first.start(QStringLiteral(OMBRIX_EXE), {});
    ASSERT_TRUE(first.waitForStarted(30000));
    ASSERT_TRUE(waitUntilHolding(runtime, first)) << first.readAllStandardError().toStdString();

    const struct {
        const char* what;
        const char* display;
        bool ownRuntime; // a session of a runtime folder of its own, as a test beside this one
        bool refused;
    } cases[] = {
        {"the same session", ":90", false, true},
        {"the same display, another screen", ":90.1", false, true},
        {"another display of the user", ":91", false, false},
        {"another runtime folder", ":90", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder, ownRuntime;
        QProcessEnvironment env = environmentFor(folder, QString::fromLatin1(c.display));
        if (c.ownRuntime)
            env.insert("XDG_RUNTIME_DIR", ownRuntime.path());
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(OMBRIX_EXE), {});
        ASSERT_TRUE(second.waitForStarted(30000));
        if (c.refused) {
            EXPECT_TRUE(second.waitForFinished(60000));
            EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(messages(folder), QStringLiteral("エラー\tWarning\t既に起動しています"));
        } else {
            EXPECT_TRUE(waitUntilHolding(c.ownRuntime ? ownRuntime.path() : runtime, second))
                << second.readAllStandardError().toStdString();
            EXPECT_EQ(messages(folder), QString());
            end(second);
        }
        EXPECT_EQ(first.state(), QProcess::Running); // the running copy is not disturbed
    }
    EXPECT_EQ(messages(firstFolder), QString());
    end(first);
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
