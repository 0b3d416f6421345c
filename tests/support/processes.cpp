/*
 * Stops a process politely with terminate, then with kill, each followed by a 5 s wait.
 */
#include "processes.h"

namespace testing_support {

void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace testing_support
