#pragma once
// A clock for tests.

#include "core/clock.h"

namespace platform {

// A clock that moves only when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2003, 8, 1), QTime(12, 0, 0)));
    QDateTime now() const override;
    void set(const QDateTime& t);
    void advance(qint64 milliseconds);

private:
    QDateTime now_;
};

} // namespace platform
