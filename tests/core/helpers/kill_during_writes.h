#pragma once
// Kills a crash_writer child with SIGKILL in the middle of its writes, again and again, and
// helps check what the kills left in the folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <signal.h>
#include <sys/stat.h>

namespace kill_during_writes {

// Starts the writer, lets it finish `completed` writes and `delayMs` more milliseconds (to
// vary where in a write the kill lands), then kills it.
inline void killDuringWrites(const QString& writer, const QStringList& arguments, int completed, int delayMs) {
    QProcess child;
    child.start(writer, arguments);
    ASSERT_TRUE(child.waitForStarted(60000));
    int done = 0;
    while (done < completed && child.state() == QProcess::Running) {
        if (!child.canReadLine() && !child.waitForReadyRead(60000))
            break;
        while (child.canReadLine()) {
            child.readLine();
            ++done;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().constData();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(60000));
}

// Whether `name` is "<prefix>XXXXXX", a temporary of the writer that names them so.
inline bool isTemporary(const QString& name, const QString& prefix) {
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    for (QChar c : name.mid(prefix.size()))
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
            return false;
    return true;
}

// Every entry of the folder but "." and "..".
inline QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Moves the file's modification time one hour back from what it is: a leftover that has
// waited longer than any write takes, without any clock.
inline bool ageByAnHour(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return false;
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec -= 3600;
    return ::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace kill_during_writes
