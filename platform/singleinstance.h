#pragma once

#include "platform/platform_export.h"
// One running copy per user's desktop session, wherever the copy was started from. The first
// copy holds an exclusive lock on a file in the user's runtime folder ($XDG_RUNTIME_DIR), named
// after what must run once and the display the session shows on; the system drops the lock
// when the process ends, however it ends, so no stale lock is left behind. The holder writes
// its process id into the file (for diagnostics and tests).
//
// Two sessions of one user on two displays run a copy each; processes given runtime folders
// of their own (tests run side by side that way) do not see each other's locks.

#include <QString>

namespace platform {

class OMBRIX_PLATFORM_EXPORT SingleInstance {
public:
    enum class Result {
        First,          // this process holds the lock now
        AlreadyRunning, // another process of the session holds it
        Unavailable,    // the lock file could not be made: the caller decides
    };

    // `name` names what must run once in the session, e.g. "ombrix".
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Result acquire();
    bool held() const { return fd_ >= 0; }
    QString lockPath() const { return path_; }

    // The lock file of `name` for this process's user and session, as the environment gives them.
    static QString lockPathFor(const QString& name);
    // The display the session shows on: WAYLAND_DISPLAY, else DISPLAY without its screen
    // number; "" when neither is set.
    static QString sessionDisplay();

private:
    QString path_;
    int fd_ = -1;
};

} // namespace platform
