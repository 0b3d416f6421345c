#pragma once
// Opening outside pages in the user's browser and starting programs: argument lists only,
// never a shell. Tests install recording doubles.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QString& url) = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program detached; false when it could not be started.
    virtual bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};

bool openUrl(const QString& url);
// What the real opener hands to the desktop: http and https addresses with a host, file
// addresses, and local or "C:\..." paths as file addresses; nullopt for anything else.
std::optional<QUrl> urlToOpen(const QString& text);
bool startProcess(const QString& program, const QStringList& arguments = {}, const QString& workingFolder = {});

// nullptr restores the real implementation.
void setUrlOpener(UrlOpener* opener);
void setProcessLauncher(ProcessLauncher* launcher);

} // namespace platform
