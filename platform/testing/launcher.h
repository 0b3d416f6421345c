#pragma once
// Recording stand-ins for the URL opener and the process launcher: they start nothing.

#include "platform/launcher.h"

namespace platform {

class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QString& url) override;
    QStringList urls;
    bool result = true;
};

class RecordingProcessLauncher : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
    QList<Start> starts;
    bool result = true;
};

} // namespace platform
