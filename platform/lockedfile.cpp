/*
 * Holds an exclusive advisory lock on a file, replaces its content atomically, and reads whole
 * files. Callers take a FileLock, read through readAll, and write with replaceAtomically while the
 * lock is still held. readFd and writeFd retry on EINTR: one reads until end of file, the other
 * writes until no bytes are left.
 */
#include "lockedfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {
namespace {

bool readFd(int fd, QByteArray* out) {
    out->clear();
    // Rewinding first makes readAll return the whole content even after earlier reads on this
    // descriptor.
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return false;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out->append(buffer, n);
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
        // A short write advances the pointer, and the loop writes the rest.
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

FileLock::FileLock(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return;
        int r;
        do
            r = ::flock(fd, LOCK_EX);
        while (r < 0 && errno == EINTR);
        struct stat held {};
        struct stat current {};
        // The lock counts only if the locked inode is still the one the path names; otherwise the
        // file was renamed over while we waited, and the loop opens the current file.
        if (r == 0 && ::fstat(fd, &held) == 0 && ::stat(name.constData(), &current) == 0 &&
            held.st_dev == current.st_dev && held.st_ino == current.st_ino) {
            fd_ = fd;
            return;
        }
        ::close(fd);
        // A flock failure other than EINTR gives up, leaving fd_ at -1, so locked() is false.
        if (r < 0)
            return;
        // Another writer replaced the file while we waited: lock the new one.
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

bool FileLock::readAll(QByteArray* out) const {
    return fd_ >= 0 && readFd(fd_, out);
}

bool replaceAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    QByteArray tmpl =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // The temporary file sits in the target's own folder, so the rename stays on one filesystem.
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const QByteArray target = QFile::encodeName(path);
    struct stat old {};
    if (::stat(target.constData(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; an ordinary writer keeps its own ownership.
        }
    } else {
        // umask can only be read by setting it, so it is restored at once; a new file then gets
        // the mode open() would give it.
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    bool ok = writeFd(fd, bytes) && ::fdatasync(fd) == 0;
    // A failed close also counts as a failure, and the close happens even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmpl.constData(), target.constData()) == 0)
        return true;
    ::unlink(tmpl.constData());
    return false;
}

bool readWholeFile(const QString& path, QByteArray* out) {
    int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // Directories and devices are refused, even when they open.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readFd(fd, out);
    ::close(fd);
    return ok;
}

} // namespace platform::detail
