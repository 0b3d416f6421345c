#pragma once
// A throw-away installation for one test: a program folder, a "C:\" and a registry store
// inside one QTemporaryDir. While it lives, platform::programFolder() and the environment
// (OMBRIX_PROGRAM_FOLDER, OMBRIX_DRIVE_C, OMBRIX_REGISTRY) point into it, so that child
// processes see the same folders; the destructor restores what was there before.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace testing_support {

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString root() const { return dir_.path(); }
    QString path() const;         // the program folder
    QString driveC() const;       // what "C:\" maps to
    QString registryPath() const; // the registry store file
    // "\Typhoon.ini" -> <program folder>/Typhoon.ini
    QString file(const QString& backslashName) const;

private:
    struct SavedVariable {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    void setVariable(const char* name, const QString& value);

    QTemporaryDir dir_;
    QList<SavedVariable> saved_;
};

// Small file helpers for tests that look at the bytes on disk.
bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);
// The lines in CP932, each ended by CR LF, as the system's text files hold them.
QByteArray cp932Lines(const QStringList& lines);

} // namespace testing_support
