#include "clock.h"

#include "core/waithooks.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {

// The system clock, or with OMBRIX_CLOCK a fixed start time that runs on from the moment the
// process first asked (for running a whole program at a chosen hour).
class SystemClock : public Clock {
public:
    SystemClock() {
        const QString start = qEnvironmentVariable("OMBRIX_CLOCK");
        if (!start.isEmpty()) {
            start_ = QDateTime::fromString(start, Qt::ISODate);
            if (start_.isValid())
                elapsed_.start();
        }
    }
    QDateTime now() const override {
        if (start_.isValid())
            return start_.addMSecs(elapsed_.elapsed());
        return QDateTime::currentDateTime();
    }

private:
    QDateTime start_;
    QElapsedTimer elapsed_;
};

std::atomic<Clock*> installedClock{nullptr};

double initialPacing() {
    bool ok = false;
    const double factor = qEnvironmentVariable("OMBRIX_PACING").toDouble(&ok);
    return ok && factor >= 0 ? factor : 1.0;
}

std::atomic<double>& pacing() {
    static std::atomic<double> factor{initialPacing()};
    return factor;
}

} // namespace

Clock& clock() {
    if (Clock* c = installedClock.load())
        return *c;
    static SystemClock system;
    return system;
}

void setClock(Clock* c) {
    installedClock.store(c);
}

void pause(int milliseconds) {
    const double ms = milliseconds * pacing().load();
    if (ms <= 0)
        return;
    // On the user-interface thread the pause is a wait that paints; a sleep there would freeze
    // every window of the process for its length.
    if (const WaitHooks& hooks = waitHooks(); hooks.pause && hooks.pause(static_cast<int>(ms + 0.5)))
        return;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

void setPacingFactor(double factor) {
    pacing().store(factor < 0 ? 0 : factor);
}

double pacingFactor() {
    return pacing().load();
}

} // namespace platform
