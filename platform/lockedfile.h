#pragma once
// Read-modify-write of a small file shared between processes: an exclusive advisory lock that
// follows the file across atomic replacements, and the replacement itself. Used by the INI
// engine and the registry store; not part of the suite's platform interface.

#include <QByteArray>
#include <QString>

namespace platform::detail {

// Holds flock(LOCK_EX) on `path` itself. The file is created (empty) when missing, but never
// its folder. Because writers replace the file by rename, a lock taken on an inode that has
// since been replaced is dropped and taken again on the current one.
class FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    // The locked file's whole content; false on a read error.
    bool readAll(QByteArray* out) const;

private:
    int fd_ = -1;
};

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, keeping the old file's mode (and owner where allowed). The caller holds the lock.
bool replaceAtomically(const QString& path, const QByteArray& bytes);

// The file's whole content; false when it does not exist or cannot be read.
bool readWholeFile(const QString& path, QByteArray* out);

} // namespace platform::detail
