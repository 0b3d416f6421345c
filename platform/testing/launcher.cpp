#include "launcher.h"

namespace platform {

bool RecordingUrlOpener::open(const QString& url) {
    urls.append(url);
    return result;
}

bool RecordingProcessLauncher::start(const QString& program, const QStringList& arguments,
                                     const QString& workingFolder) {
    starts.append({program, arguments, workingFolder});
    return result;
}

} // namespace platform
