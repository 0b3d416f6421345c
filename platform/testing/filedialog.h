#pragma once
// A file dialog for tests.

#include "platform/filedialog.h"

namespace platform {

// Answers each request with the next queued answer (nullopt = cancelled); an empty queue
// answers "cancelled". Every request is recorded.
class ScriptedFileDialog : public FileDialog {
public:
    std::optional<QString> choose(QWidget* parent, const FileDialogRequest& request) override;
    QList<std::optional<QString>> answers;
    QList<FileDialogRequest> requests;
};

} // namespace platform
