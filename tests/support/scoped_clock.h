#pragma once
// A ManualClock installed as the process's clock for the lifetime of the object.

#include "platform/clock.h"

namespace testing_support {

class ScopedManualClock : public platform::ManualClock {
public:
    ScopedManualClock() { platform::setClock(this); }
    explicit ScopedManualClock(const QDateTime& start) : platform::ManualClock(start) { platform::setClock(this); }
    ~ScopedManualClock() override { platform::setClock(nullptr); }
};

} // namespace testing_support
