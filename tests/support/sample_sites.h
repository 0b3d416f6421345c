#pragma once
// The bundled sample sites (tests/sites) for one test: server.py, and ftp_server.py when
// asked, on free loopback ports, with Sites.ini in the program folder pointing every role at
// them. The servers stop in the destructor (and by themselves should the test process die).
//
//   testing_support::TempProgramFolder folder;
//   testing_support::SampleSites sites(folder.path());
//   ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
//   inet.OpenURL(common::sites::url(Role::TyphoonInfo, "typ.htm"));  // served from www/typhoon/
//
// The HTTP server's reserved prefixes (/__status/404/..., /__empty/..., /__slow/<ms>/...,
// /__cut/..., /__hang/..., /__charset/<name>/..., /__redirect?to=...) are described in
// tests/sites/README.md; httpAddress() + "__status/404/x" is such an address.

#include "core/sites.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

// A loopback port held for the life of the object and never listened on: a connection to it
// is refused at once, and no other server can take the port meanwhile.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    // 0 when no port could be held.
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

struct SampleSitesOptions {
    bool ftp = false;
    // Bytes per second on FTP data connections; 0 for no limit.
    int ftpBytesPerSecond = 0;
    // Written to Sites.ini [FTP]; deliberately not the built-in default account.
    QString ftpUser = QStringLiteral("sample-user");
    QString ftpPassword = QStringLiteral("Pw-sample-7731");
    // The folder served over HTTP; the bundled tests/sites/www when empty. Initialised so that
    // designated initialisers may leave it out without a warning.
    QString wwwFolder{};
};

class SampleSites {
public:
    explicit SampleSites(const QString& programFolder, const SampleSitesOptions& options = {});
    ~SampleSites();
    SampleSites(const SampleSites&) = delete;
    SampleSites& operator=(const SampleSites&) = delete;

    bool isRunning() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    int httpPort() const { return httpPort_; }
    int ftpPort() const { return ftpPort_; }
    // "http://127.0.0.1:<port>/"
    QString httpAddress() const;
    // The address Sites.ini gives the role, e.g. "http://127.0.0.1:<port>/typhoon/".
    QString base(common::sites::Role role) const;
    // "ftp://127.0.0.1:<port>/"; without options.ftp a loopback port that refuses every
    // connection.
    QString ftpAddress() const;

    const SampleSitesOptions& options() const { return options_; }
    QString wwwFolder() const { return options_.wwwFolder; }
    // The local folder that is the FTP account's home ("/html/mes" lies below it).
    QString ftpFolder() const;

    // Requests the HTTP server has seen, oldest first: "GET /typhoon/typ.htm 200" (the raw
    // path as sent, status 0 for a request left hanging).
    QStringList requests() const;
    void clearRequests();

    // From hold() to release() every request waits before its answer; heldRequests() lists
    // the raw paths that began to wait, oldest first.
    void hold();
    void release();
    QStringList heldRequests() const;
    // The held requests whose client hung up before the answer came, oldest first.
    QStringList hungUpRequests() const;

    // The sources of the sample sites: tests/sites in the source tree.
    static QString sitesSourceFolder();
    // The text of a page of the bundled www folder ("typhoon/typ/typ_12.htm"), read as CP932;
    // "" and a failed test when it cannot be read.
    static QString pageText(const QString& relative);

private:
    bool start(QProcess& process, const QString& script, const QStringList& arguments, const QString& portFile,
               int& port);
    void writeSitesIni(const QString& programFolder);

    SampleSitesOptions options_;
    QTemporaryDir work_;
    QProcess http_;
    QProcess ftp_;
    int httpPort_ = 0;
    int ftpPort_ = 0;
    QString error_;
    RefusingPort refusing_;
};

} // namespace testing_support
