/*
 * Builds a throw-away installation inside one temporary directory and undoes its effect on the
 * process when it goes. The constructor creates the program and drive folders, points three
 * environment variables and the platform's program folder at them, and records each variable's
 * earlier value. The destructor puts those values back, newest change first. The free functions
 * are byte-level helpers for reading and writing files.
 */
#include "temp_program_folder.h"

#include "core/codepage.h"
#include "core/folders.h"

#include <QDir>
#include <QFile>

namespace testing_support {

TempProgramFolder::TempProgramFolder() {
    QDir().mkpath(path());
    QDir().mkpath(driveC());
    setVariable("OMBRIX_PROGRAM_FOLDER", path());
    setVariable("OMBRIX_DRIVE_C", driveC());
    setVariable("OMBRIX_REGISTRY", registryPath());
    platform::setProgramFolder(path());
}

TempProgramFolder::~TempProgramFolder() {
    platform::setProgramFolder(QString());
    // Restoring in reverse means that a name set more than once ends with the value it had before
    // the first change.
    for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
        if (it->value)
            qputenv(it->name.constData(), *it->value);
        else
            qunsetenv(it->name.constData());
    }
}

QString TempProgramFolder::path() const {
    return dir_.filePath(QStringLiteral("program"));
}

QString TempProgramFolder::driveC() const {
    return dir_.filePath(QStringLiteral("drive_c"));
}

QString TempProgramFolder::registryPath() const {
    return dir_.filePath(QStringLiteral("registry/registry.json"));
}

QString TempProgramFolder::file(const QString& backslashName) const {
    return platform::appendName(path(), backslashName);
}

void TempProgramFolder::setVariable(const char* name, const QString& value) {
    // nullopt records that the variable was unset, so the destructor removes it rather than
    // leaving it set to an empty value.
    SavedVariable saved{name, std::nullopt};
    if (qEnvironmentVariableIsSet(name))
        saved.value = qgetenv(name);
    saved_.append(saved);
    // QFile::encodeName converts the path into the local 8-bit file-name encoding that child
    // processes expect.
    qputenv(name, QFile::encodeName(value));
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure, so true means every byte reached the file.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray cp932Lines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += platform::codepage::toCp932(line).value() + "\r\n";
    return bytes;
}

} // namespace testing_support
