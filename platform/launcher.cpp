/*
 * Opens addresses and starts programs through a test double when one is installed, else through a
 * real implementation made on the stack for each call. setUrlOpener and setProcessLauncher store a
 * raw pointer in an atomic that openUrl and startProcess load on every call; this module never
 * deletes the installed object, so it must outlive its use. Only the real opener filters its input
 * through urlToOpen; an installed opener receives the text untouched.
 */
#include "launcher.h"

#include "core/folders.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>

namespace platform {
namespace {

class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QString& url) override {
        const std::optional<QUrl> target = urlToOpen(url);
        return target && QDesktopServices::openUrl(*target);
    }
};

class DetachedProcessLauncher : public ProcessLauncher {
public:
    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override {
        // An empty program name is refused here, before it reaches QProcess.
        if (program.isEmpty())
            return false;
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

std::atomic<UrlOpener*> installedOpener{nullptr};
std::atomic<ProcessLauncher*> installedLauncher{nullptr};

} // namespace

// Only web pages and local files are opened; anything else (mailto:, javascript:, custom
// handlers) could make the desktop run something the suite never meant to.
std::optional<QUrl> urlToOpen(const QString& text) {
    const QString trimmed = text.trimmed();
    static const QRegularExpression windowsPath(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    // Paths are recognised before any URL parsing, since "C:\x" would otherwise parse with scheme
    // "c". For example, "C:/a" matches, while "C:a" does not and goes on to the URL checks below.
    if (trimmed.startsWith(QLatin1Char('/')) || windowsPath.match(trimmed).hasMatch())
        return QUrl::fromLocalFile(mapWindowsPath(trimmed));
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // StrictMode rejects malformed text outright instead of guessing a repair.
    if (!url.isValid())
        return std::nullopt;
    if (scheme == QLatin1String("file"))
        return url;
    // A web address without a host, such as "http:foo", is refused.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    return std::nullopt;
}

bool openUrl(const QString& url) {
    if (UrlOpener* opener = installedOpener.load())
        return opener->open(url);
    DesktopUrlOpener real;
    return real.open(url);
}

bool startProcess(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    if (ProcessLauncher* launcher = installedLauncher.load())
        return launcher->start(program, arguments, workingFolder);
    DetachedProcessLauncher real;
    return real.start(program, arguments, workingFolder);
}

void setUrlOpener(UrlOpener* opener) {
    installedOpener.store(opener);
}

void setProcessLauncher(ProcessLauncher* launcher) {
    installedLauncher.store(launcher);
}

} // namespace platform
