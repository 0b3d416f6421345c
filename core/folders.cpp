/*
 * Works out the folders the program uses and maps Windows drive paths onto them. The program
 * folder comes from a value pinned with setProgramFolder, else OMBRIX_PROGRAM_FOLDER, else the
 * executable's folder. The mapped "C:\" and its sibling drives come from OMBRIX_DRIVE_C or the XDG
 * data folder. Special folders hang under it unless their own variable is set. The environment is
 * read on every call, so a change takes effect at once.
 */
#include "folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <dlfcn.h>

namespace platform {
namespace {

// Guards pinnedProgramFolder, which stays empty while nothing is pinned.
QMutex pinnedMutex;
QString pinnedProgramFolder;

QString envFolder(const char* name) {
    return QDir::cleanPath(qEnvironmentVariable(name));
}

QString executableFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Used before a QCoreApplication exists; reads the Linux /proc link to the running executable.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString xdgDataHome() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, just like an empty one.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(home);
}

QString driveC() {
    if (!qEnvironmentVariableIsEmpty("OMBRIX_DRIVE_C"))
        return envFolder("OMBRIX_DRIVE_C");
    return xdgDataHome() + QStringLiteral("/ombrix/drive_c");
}

// Other drive letters sit beside drive C ("D:\x" -> <parent of drive_c>/drive_d/x).
QString driveRoot(QChar letter) {
    const QChar lower = letter.toLower();
    if (lower == QLatin1Char('c'))
        return driveC();
    // Lower-cased, so with drive C at /h/ombrix/drive_c, 'E' gives /h/ombrix/drive_e.
    return QFileInfo(driveC()).absolutePath() + QStringLiteral("/drive_") + lower;
}

QString overridable(const char* variable, const QString& fallbackUnderC) {
    if (!qEnvironmentVariableIsEmpty(variable))
        return envFolder(variable);
    return driveC() + QLatin1Char('/') + fallbackUnderC;
}

} // namespace

QString programFolder() {
    {
        // The lock covers only the pinned value and is released before the environment is read.
        QMutexLocker lock(&pinnedMutex);
        if (!pinnedProgramFolder.isEmpty())
            return pinnedProgramFolder;
    }
    if (!qEnvironmentVariableIsEmpty("OMBRIX_PROGRAM_FOLDER"))
        return envFolder("OMBRIX_PROGRAM_FOLDER");
    return executableFolder();
}

void setProgramFolder(const QString& folder) {
    QMutexLocker lock(&pinnedMutex);
    // cleanPath makes "/x/y/" pin as "/x/y".
    pinnedProgramFolder = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString folderOfModule(const void* address) {
    Dl_info info{};
    // When dladdr fails or gives no file name, the executable's folder stands in.
    if (address && ::dladdr(address, &info) != 0 && info.dli_fname && *info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return executableFolder();
}

QString appendName(const QString& folder, const QString& backslashName) {
    QString name = backslashName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading separators are dropped so the name joins the folder rather than replacing it: folder
    // "/p" and "\Skin\a.tme" give "/p/Skin/a.tme".
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString inProgramFolder(const QString& backslashName) {
    return appendName(programFolder(), backslashName);
}

QString specialFolder(SpecialFolder which) {
    switch (which) {
    case SpecialFolder::Desktop:
        return overridable("OMBRIX_DESKTOP", QStringLiteral("Desktop"));
    case SpecialFolder::ProgramsMenu:
        return overridable("OMBRIX_PROGRAMS_MENU", QStringLiteral("Start Menu/Programs"));
    case SpecialFolder::System:
        return overridable("OMBRIX_SYSTEM_FOLDER", QStringLiteral("WINDOWS/SYSTEM32"));
    case SpecialFolder::ProgramFiles:
        return overridable("OMBRIX_PROGRAM_FILES", QStringLiteral("Program Files"));
    case SpecialFolder::Windows:
        return driveC() + QStringLiteral("/WINDOWS");
    }
    // Reached only for a value outside the enumerators.
    return driveC();
}

QString mapWindowsPath(const QString& windowsPath) {
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Needs an ASCII letter, a colon, then the end or '/'. "C:foo" is not matched and only gets
    // its slashes turned. "C:" leaves an empty rest, so appendName returns the drive root itself.
    const bool drivePath = path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() &&
                           path.at(0).unicode() < 0x80 && (path.size() == 2 || path.at(2) == QLatin1Char('/'));
    if (!drivePath)
        return path;
    return appendName(driveRoot(path.at(0)), path.mid(2));
}

} // namespace platform
