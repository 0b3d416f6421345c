#include "filedialog.h"

namespace platform {

std::optional<QString> ScriptedFileDialog::choose(QWidget*, const FileDialogRequest& request) {
    // Recorded first, so even a request answered with cancelled shows up in requests.
    requests << request;
    if (answers.isEmpty())
        return std::nullopt;
    return answers.takeFirst();
}

} // namespace platform
