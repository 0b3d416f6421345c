#pragma once
// A connection probe for tests.

#include "platform/connectivity.h"

namespace platform::connectivity {

// A probe whose answer a test sets; it counts the questions.
class FixedProbe : public ConnectivityProbe {
public:
    explicit FixedProbe(quint32 value = INTERNET_CONNECTION_LAN) : value(value) {}
    quint32 flags() override;
    quint32 value;
    int calls = 0;
};

} // namespace platform::connectivity
