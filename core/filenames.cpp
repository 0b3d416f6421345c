#include "filenames.h"

#include "fileidentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <array>
#include <ctime>
#include <mutex>

namespace platform::files {
namespace {

constexpr auto kListAll = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

qint64 nanoseconds(const timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The names in a folder, kept while it is the same folder: adding, removing or renaming an
// entry changes its modification time. A listing is kept only when the folder's last change
// lies well before it, since two changes within one tick of the file system's clock carry the
// same time.
struct Listing {
    QString folder;
    FileIdentity identity;
    QStringList names;
};

QStringList namesIn(const QString& folder) {
    static std::mutex lock;
    static std::array<Listing, 4> kept;
    static std::size_t nextSlot = 0;
    constexpr qint64 kSettledNs = 100'000'000;

    struct stat st {};
    const bool folderFound = ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (folderFound) {
        std::lock_guard<std::mutex> guard(lock);
        for (const Listing& listing : kept)
            if (listing.folder == folder && listing.identity == FileIdentity::of(st))
                return listing.names;
    }
    timespec listedAt{};
    clock_gettime(CLOCK_REALTIME, &listedAt);
    const QStringList names = QDir(folder).entryList(kListAll, QDir::Name);
    if (folderFound && nanoseconds(st.st_mtim) + kSettledNs < nanoseconds(listedAt) &&
        nanoseconds(st.st_ctim) + kSettledNs < nanoseconds(listedAt)) {
        std::lock_guard<std::mutex> guard(lock);
        kept[nextSlot] = Listing{folder, FileIdentity::of(st), names};
        nextSlot = (nextSlot + 1) % kept.size();
    }
    return names;
}

// The entry of `folder` named `name` without regard to case: the exact name when it exists,
// else the first match in name order, so the choice is stable.
QString matchInFolder(const QString& folder, const QString& name) {
    QDir dir(folder);
    if (dir.exists(name))
        return name;
    const QStringList entries = namesIn(folder);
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
    const auto prefix = [&](qsizetype count) {
        return (absolute ? QStringLiteral("/") : QString()) + parts.first(count).join(QLatin1Char('/'));
    };
    // The folders that exist as written match themselves: the matching starts below the
    // deepest of them, usually the entry's own folder.
    qsizetype exact = parts.size() - 1;
    while (exact > 0 && !QFileInfo::exists(prefix(exact)))
        --exact;
    QString current = prefix(exact);
    bool matching = true;
    for (const QString& part : parts.sliced(exact)) {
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
