/*
 * Each flags() call counts one question and returns the value the test set.
 */
#include "connectivity.h"

namespace platform::connectivity {

quint32 FixedProbe::flags() {
    ++calls;
    return value;
}

} // namespace platform::connectivity
