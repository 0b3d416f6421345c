/*
 * Keeps one shared WatchedFolder per folder path. It lists the folder once, then applies inotify
 * create, delete and move notices to its name sets, and lists again whenever the watch is missing,
 * replaced or overflowed. open() finds or makes the folder in a process-wide registry under a lock
 * and returns an Access that holds the folder's own mutex, so refresh, lookups and writes run one
 * caller at a time. Each add or remove updates three views together: the raw names, the names
 * grouped by case-folded form for entryName, and candidate temporaries grouped by prefix.
 * replaceInWatchedFolder uses that last view to clear stale temporaries without reading the
 * directory.
 */
#include "collectors_folder.h"

#include "core/lockedfile.h"
#include "core/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Ombrix {

namespace {

// The events that change which names the folder holds, plus those that mean the folder itself went
// away; IN_ONLYDIR makes the watch fail on anything but a directory.
constexpr uint32_t kFollowed =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The shared writer's rule: a temporary this old cannot belong to a live write.
constexpr time_t kStaleAfterSeconds = 10 * 60;
// Length of the six-character suffix that ends a temporary's name.
constexpr int kSuffixLength = 6;

// The case-blind form QString::compare(Qt::CaseInsensitive) compares: each code point folded.
QString folded(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A surrogate pair is joined into one code point before folding, so a character outside
        // the BMP folds as a whole; a lone surrogate is folded as it stands.
        char32_t point = name.at(i).unicode();
        if (QChar::isHighSurrogate(point) && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            point = QChar::surrogateToUcs4(name.at(i).unicode(), name.at(i + 1).unicode());
            ++i;
        }
        const char32_t fold = QChar::toCaseFolded(point);
        // A fold that lands outside the BMP is written back as a pair, so the result stays valid
        // UTF-16.
        if (QChar::requiresSurrogates(fold)) {
            out += QChar(QChar::highSurrogate(fold));
            out += QChar(QChar::lowSurrogate(fold));
        } else {
            out += QChar(char16_t(fold));
        }
    }
    return out;
}

bool isSuffixChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// "<prefix>XXXXXX" with a prefix ".<name>.": the part before the suffix, or empty.
QByteArray temporaryPrefix(const QByteArray& raw) {
    // Only the leading dot, a length of at least nine and the last six characters are checked, so
    // ".1.jpg.aB3xY9" gives the prefix ".1.jpg."; a name under nine bytes, or with anything but a
    // letter or digit among its last six, is not a temporary.
    if (raw.size() < kSuffixLength + 3 || !raw.startsWith('.') ||
        !std::all_of(raw.cend() - kSuffixLength, raw.cend(), isSuffixChar))
        return {};
    return raw.chopped(kSuffixLength);
}

// Network file systems report only this machine's own changes to a watch.
bool onNetworkFileSystem(const QByteArray& folder) {
    struct statfs fs {};
    // A folder whose file system cannot be read is treated as networked, so no watch is set and
    // each refresh lists it again.
    if (::statfs(folder.constData(), &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x65735546: // FUSE
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
    case 0x6B414653: // AFS
    case 0x73757245: // Coda
        return true;
    default:
        return false;
    }
}

// Nothing removes an entry, so every folder opened keeps its object for the life of the process,
// keyed by the path exactly as given; two spellings of one folder get two objects.
std::mutex registryLock;
QHash<QString, std::shared_ptr<WatchedFolder>>& registry() {
    static QHash<QString, std::shared_ptr<WatchedFolder>> folders;
    return folders;
}

} // namespace

WatchedFolder::Access::Access(std::shared_ptr<WatchedFolder> folder)
    : folder_(std::move(folder)), lock_(folder_->mutex_) {}

WatchedFolder::Access WatchedFolder::open(const QString& path) {
    std::shared_ptr<WatchedFolder> folder;
    {
        // The registry lock is held only to find or create the entry; the folder's own mutex is
        // taken after it is released, so a caller waiting on a busy folder never blocks opens of
        // other folders.
        std::lock_guard guard(registryLock);
        std::shared_ptr<WatchedFolder>& kept = registry()[path];
        if (!kept)
            kept.reset(new WatchedFolder(path));
        folder = kept;
    }
    return Access(std::move(folder));
}

WatchedFolder::WatchedFolder(QString path) : path_(std::move(path)) {}

WatchedFolder::~WatchedFolder() {
    drop();
    if (notices_ >= 0)
        ::close(notices_);
}

void WatchedFolder::drop() {
    // Only the watch is removed; the inotify descriptor stays open for the next relist to reuse.
    if (watch_ >= 0 && notices_ >= 0)
        ::inotify_rm_watch(notices_, watch_);
    watch_ = -1;
}

void WatchedFolder::noteChange(const QString& name) {
    // After a relist the change set already says any name may have changed, so single names are
    // not collected on top of it.
    if (following_ && !changes_.relisted)
        changes_.names.insert(name);
}

void WatchedFolder::add(const QByteArray& raw) {
    // A create notice for a name the listing already holds is ignored, so each raw name appears
    // once in every view.
    if (raw_.contains(raw))
        return;
    raw_.insert(raw);
    const QString name = QFile::decodeName(raw);
    byFoldedName_[folded(name)].append(name);
    if (const QByteArray prefix = temporaryPrefix(raw); !prefix.isEmpty())
        temporaries_[prefix].append(raw);
    noteChange(name);
}

void WatchedFolder::remove(const QByteArray& raw) {
    // A name not held is ignored, so a delete notice for something the listing never saw changes
    // nothing.
    if (!raw_.remove(raw))
        return;
    const QString name = QFile::decodeName(raw);
    const QString key = folded(name);
    auto same = byFoldedName_.find(key);
    if (same != byFoldedName_.end()) {
        same->removeOne(name);
        if (same->isEmpty())
            byFoldedName_.erase(same);
    }
    if (const QByteArray prefix = temporaryPrefix(raw); !prefix.isEmpty()) {
        auto temps = temporaries_.find(prefix);
        if (temps != temporaries_.end()) {
            temps->removeOne(raw);
            if (temps->isEmpty())
                temporaries_.erase(temps);
        }
    }
    noteChange(name);
}

void WatchedFolder::relist() {
    raw_.clear();
    byFoldedName_.clear();
    temporaries_.clear();
    if (following_) {
        changes_.relisted = true;
        changes_.names.clear();
    }
    const QByteArray folder = QFile::encodeName(path_);
    // The watch comes first: whatever changes while the folder is read is also noticed, and
    // taking the notices in their order after the listing ends with the folder as it is.
    if (!onNetworkFileSystem(folder)) {
        // The inotify descriptor is made once and kept; if adding the watch fails, watch_ stays -1
        // and the next refresh lists again.
        if (notices_ < 0)
            notices_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (notices_ >= 0)
            watch_ = ::inotify_add_watch(notices_, folder.constData(), kFollowed);
    }
    struct stat st {};
    // A missing folder, or a name that is not a directory, ends with no names and no watch, so
    // each refresh tries again.
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        drop();
        return;
    }
    // The device and inode let refresh tell when a different folder has taken the name.
    device_ = st.st_dev;
    inode_ = st.st_ino;
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        drop();
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw != "." && raw != "..")
            add(raw);
    }
    ::closedir(dir);
}

void WatchedFolder::refresh() {
    struct stat st {};
    const QByteArray folder = QFile::encodeName(path_);
    const bool present = ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (watch_ >= 0 && (!present || st.st_dev != device_ || st.st_ino != inode_))
        drop(); // removed, or another folder now stands under the name
    // With no watch, a full listing replaces everything and no notices are read.
    if (watch_ < 0)
        return relist();

    bool lost = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(notices_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // EAGAIN: nothing more
        // Each record is the fixed header followed by len bytes of padded name, so the next record
        // starts len bytes past the header.
        for (ssize_t at = 0; at < got;) {
            const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event)) + notice->len;
            // An overflow means notices were dropped: the views can no longer be trusted.
            if (notice->mask & IN_Q_OVERFLOW) {
                lost = true;
                continue;
            }
            if (notice->wd != watch_)
                continue; // a watch dropped earlier
            // The folder itself was removed, moved or unmounted, or its watch ended: the names no
            // longer describe the path.
            if (notice->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
                lost = true;
                continue;
            }
            if (notice->len == 0)
                continue;
            const QByteArray raw(notice->name);
            // A rename within the folder arrives as MOVED_FROM then MOVED_TO and is applied in
            // that order.
            if (notice->mask & (IN_CREATE | IN_MOVED_TO))
                add(raw);
            else if (notice->mask & (IN_DELETE | IN_MOVED_FROM))
                remove(raw);
        }
    }
    // The relist sets a fresh watch before reading; notices still queued for the dropped watch
    // carry its old descriptor and are skipped by the wd check.
    if (lost) {
        drop();
        relist();
    }
}

void WatchedFolder::followChanges() {
    if (!following_) {
        following_ = true;
        // Starting to follow reports relisted first, since the names before this point were never
        // recorded.
        changes_ = {true, {}};
    }
}

WatchedFolder::Changes WatchedFolder::takeChanges() {
    Changes taken = std::move(changes_);
    // Both the names and the relisted flag are reset, so the next take reports only what follows.
    changes_ = {};
    return taken;
}

QString WatchedFolder::entryName(const QString& name) const {
    // An exact entry on disk wins even when the views are stale; otherwise the lowest same-fold
    // name by QString order wins. With "1.JPG" and "1.jpg" held and "1.Jpg" asked, the answer is
    // "1.JPG".
    if (name.isEmpty() || QFileInfo::exists(path_ + QLatin1Char('/') + name))
        return name;
    const auto same = byFoldedName_.constFind(folded(name));
    if (same == byFoldedName_.cend() || same->isEmpty())
        return name;
    return *std::min_element(same->cbegin(), same->cend());
}

QStringList WatchedFolder::names() const {
    QStringList all;
    all.reserve(raw_.size());
    // Decoded from the raw set, in no particular order.
    for (const QByteArray& raw : raw_)
        all << QFile::decodeName(raw);
    return all;
}

QList<QByteArray> WatchedFolder::temporaries(const QByteArray& prefix) const {
    // An empty list when no candidate carries that prefix.
    return temporaries_.value(prefix);
}

bool removeStaleTemporaries(const QByteArray& folder, const QList<QByteArray>& names, const QList<QByteArray>& prefixes,
                            const timespec& now) {
    bool clean = true;
    for (const QByteArray& raw : names) {
        const QByteArray prefix = temporaryPrefix(raw);
        // Names that are not temporaries of a requested prefix are neither touched nor counted.
        if (prefix.isEmpty() || !prefixes.contains(prefix))
            continue;
        const QByteArray path = folder + '/' + raw;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            continue; // gone meanwhile
        // Only whole seconds are compared: with now at 1000 s, a regular file stamped 399 s is
        // unlinked and one stamped 400 s stays. Links, folders and files that refuse to go also
        // stay, and each makes the result false.
        if (S_ISREG(st.st_mode) && st.st_mtim.tv_sec < now.tv_sec - kStaleAfterSeconds &&
            ::unlink(path.constData()) == 0)
            continue;
        clean = false;
    }
    return clean;
}

bool fileSystemNow(const QByteArray& folder, timespec* now) {
    QByteArray probe = folder + "/.ombrix-now.XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The stamp of a freshly made file gives the file system's own clock, so temporaries are aged
    // against the clock that stamped them.
    const bool stamped = ::fstat(fd, &st) == 0;
    ::close(fd);
    ::unlink(probe.constData());
    if (stamped)
        *now = st.st_mtim;
    return stamped;
}

bool replaceInWatchedFolder(WatchedFolder& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.path() + QLatin1Char('/') + name;
    // A link is followed to the file it names, wherever that lies: the shared writer does it.
    if (QFileInfo(path).isSymLink())
        return common::textfile::writeBytes(path, bytes);
    // The folder's own list names the temporaries a killed writer left: no listing of the folder.
    return platform::detail::replaceAtomically(
        path, bytes,
        [&folder](const QByteArray& dir, const QByteArray& prefix, const QByteArray& own, const timespec& made) {
            // The candidates come from the folder's views minus the writer's own new temporary,
            // and their age is judged against the time the writer passes in.
            QList<QByteArray> left = folder.temporaries(prefix);
            left.removeAll(own);
            removeStaleTemporaries(dir, left, {prefix}, made);
        });
}

} // namespace Ombrix
