#pragma once
// Stopping the helper programs that tests and benchmarks start (servers, window managers).

#include <QProcess>

namespace testing_support {

// Asks `process` to end, and kills it when it has not within 5 s. Nothing when it is not running.
void stopProcess(QProcess& process);

} // namespace testing_support
