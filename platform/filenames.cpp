#include "filenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform::files {
namespace {

constexpr auto kListAll = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// The entry of `folder` named `name` without regard to case: the exact name when it exists,
// else the first match in name order, so the choice is stable.
QString matchInFolder(const QString& folder, const QString& name) {
    QDir dir(folder);
    if (dir.exists(name))
        return name;
    QStringList entries = dir.entryList(kListAll, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

bool presentExact(const QString& folder, const QString& name) {
    if (name.isEmpty())
        return false;
    return QDir(resolve(folder)).entryList(kListAll).contains(name, Qt::CaseSensitive);
}

QString resolve(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (const QString& part : parts) {
        QString next = part;
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
            QString match = matchInFolder(current.isEmpty() ? QStringLiteral(".") : current, part);
            if (match.isEmpty())
                matching = false; // the rest is new: keep the names as given
            else
                next = match;
        }
        if (!current.isEmpty() && !current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
        current += next;
    }
    if (path.endsWith(QLatin1Char('/')) && !current.endsWith(QLatin1Char('/')))
        current += QLatin1Char('/');
    return current;
}

bool existsIgnoringCase(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(resolve(path));
}

bool removeIgnoringCase(const QString& path) {
    if (path.isEmpty())
        return false;
    const QString actual = resolve(path);
    const QFileInfo info(actual);
    if (info.isDir() && !info.isSymLink())
        return false; // deleting removes files, never folders
    return QFile::remove(actual);
}

} // namespace platform::files
