/*
 * Time changes only through set() or advance(), never on its own.
 */
#include "clock.h"

namespace platform {

ManualClock::ManualClock(QDateTime start) : now_(std::move(start)) {}

QDateTime ManualClock::now() const {
    return now_;
}

void ManualClock::set(const QDateTime& t) {
    now_ = t;
}

void ManualClock::advance(qint64 milliseconds) {
    // A negative count moves the clock back.
    now_ = now_.addMSecs(milliseconds);
}

} // namespace platform
