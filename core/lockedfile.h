#pragma once

#include "core/core_export.h"
// Whole-file replacement of small files shared between processes: an exclusive advisory lock
// for read-modify-write, and the replacement itself through a temporary file and a rename.
// Used by the INI engine, the registry store and the suite's text-file writer; not part of the
// suite's platform interface.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <ctime>
#include <functional>

namespace platform {
struct FileIdentity;
}

namespace platform::detail {

// Holds flock(LOCK_EX) on the folder of `path`, never on the file: the file then appears only
// by the rename of a whole temporary, so a first write that is interrupted leaves no file
// rather than an empty one. Writers of files in one folder wait for each other; their writes
// are short. Nothing is created, the folder least of all.
class OMBRIX_CORE_EXPORT FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    // The file's whole content, empty when it does not exist yet; false when it exists but is
    // no regular file, or cannot be read and written by this process.
    bool readAll(QByteArray* out) const;

private:
    QString path_;
    int fd_ = -1;
};

// Writes `bytes` to a temporary file ".<name>.XXXXXX" beside `path`, flushes it to disk and renames it over
// `path`, keeping the old file's mode (and owner where allowed). Before writing it removes
// the temporaries of that name that an interrupted write left beside `path`. Writers that
// share the file hold a FileLock.
OMBRIX_CORE_EXPORT bool replaceAtomically(const QString& path, const QByteArray& bytes);

// As above, with the clean-up of older temporaries left to `sweep`, for a writer that knows the
// folder's temporaries without listing it: `sweep` gets the folder, the temporaries' prefix, the
// new temporary's name and its time.
using TemporarySweep = std::function<void(const QByteArray& folder, const QByteArray& prefix, const QByteArray& own,
                                          const timespec& made)>;
OMBRIX_CORE_EXPORT bool replaceAtomically(const QString& path, const QByteArray& bytes, const TemporarySweep& sweep);

// For writers whose next run writes another file or folder, where replaceAtomically's own
// clean-up never comes: removes in each folder the temporaries "<prefix>XXXXXX" of each prefix
// that a killed writer left, by the same rule (older than ten minutes against the time of a
// fresh temporary made now in the first folder). Nothing else is touched.
OMBRIX_CORE_EXPORT void removeStaleTemporaries(const QStringList& folders, const QList<QByteArray>& prefixes);

// The file's whole content; false when it does not exist or cannot be read (`missing`, when
// given, tells the first apart). `identity`, when given, is taken from the file opened, so it
// names the content read.
OMBRIX_CORE_EXPORT bool readWholeFile(const QString& path, QByteArray* out, bool* missing = nullptr,
                                      FileIdentity* identity = nullptr);

} // namespace platform::detail
