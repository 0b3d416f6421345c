#pragma once

#include "platform/platform_export.h"
// Opening outside pages in the user's browser and starting programs: argument lists only,
// never a shell. Tests install recording doubles.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace platform {

class OMBRIX_PLATFORM_EXPORT UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString& url) = 0;
};

class OMBRIX_PLATFORM_EXPORT ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program detached; false when it could not be started.
    virtual bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};

OMBRIX_PLATFORM_EXPORT bool openUrl(const QString& url);
// What the real opener hands to the desktop: http and https addresses with a host, file
// addresses, and local or "C:\..." paths as file addresses; nullopt for anything else.
OMBRIX_PLATFORM_EXPORT std::optional<QUrl> urlToOpen(const QString& text);
OMBRIX_PLATFORM_EXPORT bool startProcess(const QString& program, const QStringList& arguments = {},
                                         const QString& workingFolder = {});

// nullptr restores the real implementation.
OMBRIX_PLATFORM_EXPORT void setUrlOpener(UrlOpener* opener);
OMBRIX_PLATFORM_EXPORT void setProcessLauncher(ProcessLauncher* launcher);

} // namespace platform
