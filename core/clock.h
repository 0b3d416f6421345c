#pragma once

#include "core/core_export.h"
// Clock and pacing. Every schedule reads the time through clock(); every pause of the
// original's Sleep goes through pause(), whose factor tests set to zero.
//   OMBRIX_PACING   a factor for pause() (e.g. "0" in tests that start real processes)
//   OMBRIX_CLOCK    "yyyy-MM-ddTHH:mm:ss": a fixed start time that then runs on

#include <QDateTime>

namespace platform {

class OMBRIX_CORE_EXPORT Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The process's clock; setClock(nullptr) restores the system clock.
OMBRIX_CORE_EXPORT Clock& clock();
OMBRIX_CORE_EXPORT void setClock(Clock* clock);

// Pauses for ms × factor milliseconds. On the user-interface thread of an application that
// links the wait frame (common/wait.h) the pause is a wait that paints and runs timers; elsewhere
// it blocks the calling thread.
OMBRIX_CORE_EXPORT void pause(int milliseconds);
OMBRIX_CORE_EXPORT void setPacingFactor(double factor);
OMBRIX_CORE_EXPORT double pacingFactor();

} // namespace platform
