#pragma once

#include "platform/platform_export.h"
// One running copy per program folder. The first copy holds an exclusive lock on a file in
// the user's runtime folder ($XDG_RUNTIME_DIR) named after the program folder; the system
// drops the lock when the process ends, however it ends, so no stale lock is left behind.
// The holder writes its process id into the file (for diagnostics and tests).

#include <QString>

namespace platform {

class OMBRIX_PLATFORM_EXPORT SingleInstance {
public:
    enum class Result {
        First,          // this process holds the lock now
        AlreadyRunning, // another process holds it
        Unavailable,    // the lock file could not be made: the caller decides
    };

    // `key` names what must run once, e.g. the program folder.
    explicit SingleInstance(const QString& key);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Result acquire();
    bool held() const { return fd_ >= 0; }
    QString lockPath() const { return path_; }

    static QString lockPathFor(const QString& key);

private:
    QString path_;
    int fd_ = -1;
};

} // namespace platform
