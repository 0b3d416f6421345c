#include "lockedfile.h"

#include "fileidentity.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {
namespace {

// Reads a freshly opened regular file whole. The size from fstat sizes the buffer, so a file
// that does not grow takes one read; one that grew meanwhile is read on to its end.
bool readFd(int fd, QByteArray* out, FileIdentity* identity = nullptr) {
    out->clear();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (identity)
        *identity = FileIdentity::of(st);
    qsizetype filled = 0;
    out->resize(qsizetype(st.st_size) + 1); // one byte more, to see the end in the same read
    for (;;) {
        if (filled == out->size())
            out->resize(out->size() * 2 + 4096);
        const ssize_t n = ::read(fd, out->data() + filled, size_t(out->size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out->clear();
            return false;
        }
        filled += n;
        if (n == 0 || filled < out->size()) {
            out->resize(filled);
            return true;
        }
    }
}

bool writeFd(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Temporaries that a killed writer left behind are removed once they are this old. Every
// write of these files (at most a few MB) takes seconds, and a temporary's mtime moves with
// each write into it, so a live one is never near this age. The age is measured against the
// mtime of the writer's own fresh temporary, i.e. the same file system's clock: neither a set
// clock in a test nor a network file system's clock skew can make a live temporary look old.
constexpr time_t kStaleAfterSeconds = 10 * 60;

bool isTemporarySuffixChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes "<prefix>XXXXXX" files in `folder` (the writer's own naming, six letters or digits)
// that are older than kStaleAfterSeconds before `now`; `own` is the caller's temporary.
void removeStale(const QByteArray& folder, const QList<QByteArray>& prefixes, const QByteArray& own,
                 const timespec& now) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == own || std::none_of(prefixes.cbegin(), prefixes.cend(), [&name](const QByteArray& prefix) {
                return name.size() == prefix.size() + 6 && name.startsWith(prefix);
            }))
            continue;
        if (!std::all_of(name.cend() - 6, name.cend(), isTemporarySuffixChar))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (st.st_mtim.tv_sec < now.tv_sec - kStaleAfterSeconds)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

FileLock::FileLock(const QString& path) : path_(path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    int r;
    do
        r = ::flock(fd, LOCK_EX);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

bool FileLock::readAll(QByteArray* out) const {
    out->clear();
    if (fd_ < 0)
        return false;
    // Opened for writing too, so that a read-only file refuses the write as before.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT; // the first write: the file appears with the rename
    const bool ok = readFd(fd, out);
    ::close(fd);
    return ok;
}

bool replaceAtomically(const QString& path, const QByteArray& bytes) {
    return replaceAtomically(path, bytes,
                             [](const QByteArray& folder, const QByteArray& prefix, const QByteArray& own,
                                const timespec& made) { removeStale(folder, {prefix}, own, made); });
}

bool replaceAtomically(const QString& path, const QByteArray& bytes, const TemporarySweep& sweep) {
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray prefix = QByteArray(".") + QFile::encodeName(info.fileName()) + '.';
    QByteArray tmpl = folder + '/' + prefix + "XXXXXX";
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat own {};
    if (::fstat(fd, &own) == 0)
        sweep(folder, prefix, tmpl.mid(folder.size() + 1), own.st_mtim);
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    if (::stat(target.constData(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; an ordinary writer keeps its own ownership.
        }
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    bool ok = writeFd(fd, bytes) && ::fdatasync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmpl.constData(), target.constData()) == 0)
        return true;
    ::unlink(tmpl.constData());
    return false;
}

void removeStaleTemporaries(const QStringList& folders, const QList<QByteArray>& prefixes) {
    if (folders.isEmpty())
        return;
    QByteArray tmpl = QFile::encodeName(folders.first()) + "/.ombrix-now.XXXXXX";
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat fresh {};
    const bool stamped = ::fstat(fd, &fresh) == 0;
    ::close(fd);
    ::unlink(tmpl.constData());
    if (stamped)
        for (const QString& folder : folders)
            removeStale(QFile::encodeName(folder), prefixes, QByteArray(), fresh.st_mtim);
}

bool readWholeFile(const QString& path, QByteArray* out, bool* missing, FileIdentity* identity) {
    if (missing)
        *missing = false;
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (missing)
            *missing = errno == ENOENT;
        return false;
    }
    const bool ok = readFd(fd, out, identity);
    ::close(fd);
    return ok;
}

} // namespace platform::detail
