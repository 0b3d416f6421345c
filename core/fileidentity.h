#pragma once
// Which file a path names now. A writer that replaces a file renames a new inode over it; any
// other writer changes its size or its times; adding or removing an entry of a folder changes
// the folder's times. So a copy of what was read (a parsed file, a folder's listing, an answer
// about what is missing) stays true only while the identity it was taken with is unchanged.

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace platform {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1; // -1: nothing there
    timespec modified{};
    timespec changed{};

    static FileIdentity of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }
    // Nothing there (size -1) when the path cannot be looked at.
    static FileIdentity ofPath(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? of(st) : FileIdentity{};
    }
    bool exists() const { return size >= 0; }
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

} // namespace platform
