/*
 * Runs the Python sample HTTP server from the source tree's tests/sites folder, and optionally its
 * FTP server, for one test, and points the program at them by writing Sites.ini in its folder.
 * Each server is started on port 0 and writes the port it got to a file, which start() polls. The
 * test and the HTTP server share files in the temporary work folder: http.log, the http-state/hold
 * flag that hold() creates and release() removes, and the held and closed logs read back here.
 * Without FTP, the FTP address names a RefusingPort, so connections to it fail at once. The
 * constructor stops at the first failure and sets error_.
 */
#include "sample_sites.h"

#include "processes.h"

#include "core/settings.h"
#include "core/codepage.h"
#include "core/folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
constexpr int kStartTimeoutMs = 15000;

// Copies files and folders recursively, hidden ones included. The first folder it cannot make or
// file it cannot copy ends it with false; QFile::copy does not overwrite, so a target file that
// already exists also fails.
bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target)) {
            return false;
        }
    }
    return true;
}

// Gives 0 while the file is absent and also for text that is not a number, since toInt gives 0
// then; start() takes 0 as not yet.
int readPort(const QString& portFile) {
    QFile file(portFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toInt();
}

} // namespace

// Binding to port 0 lets the system choose a free loopback port, and getsockname reads it back.
// port_ is set only when both calls succeed.
RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Bound and not listening: the system answers every connection with a refusal.
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    if (socket_ >= 0)
        ::close(socket_);
}

// The source folder is fixed when this is compiled.
QString SampleSites::sitesSourceFolder() {
    return QStringLiteral(OMBRIX_SOURCE_DIR "/tests/sites");
}

// A file that cannot be opened fails the test but does not stop it; the bytes are read as CP932.
QString SampleSites::pageText(const QString& relative) {
    QFile file(sitesSourceFolder() + QStringLiteral("/www/") + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return platform::codepage::fromCp932(file.readAll());
}

SampleSites::SampleSites(const QString& programFolder, const SampleSitesOptions& options) : options_(options) {
    if (options_.wwwFolder.isEmpty())
        options_.wwwFolder = sitesSourceFolder() + QStringLiteral("/www");
    if (!work_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // The maker's scripts keep their working copies in the test's folder and list the reports
    // uploaded to the FTP home.
    QStringList httpArguments{QStringLiteral("--root"),   options_.wwwFolder,        QStringLiteral("--log"),
                              work_.filePath("http.log"), QStringLiteral("--state"), work_.filePath("http-state")};
    // The HTTP server is given the FTP home so that it can list the uploaded reports.
    if (options_.ftp)
        httpArguments << QStringLiteral("--ftp-home") << ftpFolder();
    if (!start(http_, QStringLiteral("server.py"), httpArguments, work_.filePath("http.port"), httpPort_))
        return;
    // Without an FTP host of the test's own, the maker's FTP host is a port that refuses, never
    // the sample FTP host a user may have running on the default port.
    if (!options_.ftp && refusing_.port() == 0) {
        error_ = QStringLiteral("no port to refuse FTP on");
        return;
    }

    if (options_.ftp) {
        const QString seed = sitesSourceFolder() + QStringLiteral("/ftp");
        if (!copyTree(seed, ftpFolder())) {
            error_ = QStringLiteral("cannot seed the FTP folder");
            return;
        }
        // Made after the copy, and on top of it, whether the seed has these folders or not.
        for (const char* folder : {"html/mes", "html/bugs", "html/bin"})
            QDir(ftpFolder()).mkpath(QLatin1String(folder));
        QStringList arguments{QStringLiteral("--user"), options_.ftpUser,         QStringLiteral("--password"),
                              options_.ftpPassword,     QStringLiteral("--root"), ftpFolder(),
                              QStringLiteral("--log"),  work_.filePath("ftp.log")};
        // Throttling is applied only for a positive rate; 0 or less means full speed.
        if (options_.ftpBytesPerSecond > 0)
            arguments << QStringLiteral("--throttle") << QString::number(options_.ftpBytesPerSecond);
        if (!start(ftp_, QStringLiteral("ftp_server.py"), arguments, work_.filePath("ftp.port"), ftpPort_))
            return;
    }
    // Reached only when every server started, so Sites.ini never names a server that is not
    // running.
    writeSitesIni(programFolder);
}

SampleSites::~SampleSites() {
    stopProcess(ftp_);
    stopProcess(http_);
}

bool SampleSites::start(QProcess& process, const QString& script, const QStringList& arguments, const QString& portFile,
                        int& port) {
    // The servers print every request; nobody reads that here, and a full pipe would stall them.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 and a port file: the port the server chose is read back from that file below. The
    // caller's arguments follow the common ones.
    QStringList all{sitesSourceFolder() + QLatin1Char('/') + script,
                    QStringLiteral("--port"),
                    QStringLiteral("0"),
                    QStringLiteral("--port-file"),
                    portFile,
                    QStringLiteral("--exit-with-parent")};
    all << arguments;
    process.start(kPython, all);
    if (!process.waitForStarted(kStartTimeoutMs)) {
        error_ = script + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    // Up to 15000 ms in 20 ms steps, at most 750 looks; the count adds 20 per look, however long
    // the wait really took.
    for (int waited = 0; waited < kStartTimeoutMs; waited += 20) {
        port = readPort(portFile);
        if (port > 0)
            return true;
        // Doubles as the pause between looks, and ends early when the server gives up.
        if (process.waitForFinished(20)) {
            error_ = script + QStringLiteral(" exited before listening");
            return false;
        }
    }
    error_ = script + QStringLiteral(" did not report its port");
    return false;
}

void SampleSites::writeSitesIni(const QString& programFolder) {
    using common::sites::Role;
    const QString ini = platform::appendName(programFolder, QStringLiteral("\\Sites.ini"));
    // Every entry is checked: a missed one would send a test to the built-in address or account.
    auto write = [&](const QString& section, const QString& key, const QString& value) {
        // Once one write fails, the rest are skipped, so error_ names the first failure.
        // WriteIniString returns "1" on success.
        if (error_.isEmpty() && WriteIniString(section, key, value, ini) != QLatin1String("1"))
            error_ = QStringLiteral("cannot write ") + ini;
    };
    // One entry for each role from TyphoonInfo to MakerWebSpace, which relies on those roles
    // following one another in the enum.
    for (int r = static_cast<int>(Role::TyphoonInfo); r <= static_cast<int>(Role::MakerWebSpace); ++r) {
        const auto role = static_cast<Role>(r);
        write(QStringLiteral("Sites"), common::sites::roleName(role), base(role));
    }
    if (options_.ftp) {
        write(QStringLiteral("FTP"), QStringLiteral("User"), options_.ftpUser);
        write(QStringLiteral("FTP"), QStringLiteral("Password"), options_.ftpPassword);
    }
}

QString SampleSites::httpAddress() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(httpPort_);
}

QString SampleSites::ftpAddress() const {
    // Without FTP, this is the refusing port, so the FTP role still gets an address.
    return QStringLiteral("ftp://127.0.0.1:%1/").arg(options_.ftp ? ftpPort_ : refusing_.port());
}

QString SampleSites::base(common::sites::Role role) const {
    if (role == common::sites::Role::MakerFtp)
        return ftpAddress();
    return httpAddress() + common::sites::roleName(role) + QLatin1Char('/');
}

QString SampleSites::ftpFolder() const {
    return work_.filePath(QStringLiteral("ftp"));
}

// One entry per non-empty log line; no log yet gives an empty list.
QStringList SampleSites::requests() const {
    QFile log(work_.filePath(QStringLiteral("http.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Truncates the log to empty; a failed open is ignored.
void SampleSites::clearRequests() {
    QFile log(work_.filePath(QStringLiteral("http.log")));
    log.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// Creates an empty flag file whose presence marks the hold; release() removes it.
void SampleSites::hold() {
    QFile flag(work_.filePath(QStringLiteral("http-state/hold")));
    flag.open(QIODevice::WriteOnly);
}

void SampleSites::release() {
    QFile::remove(work_.filePath(QStringLiteral("http-state/hold")));
}

namespace {

QStringList logLines(const QString& path) {
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Read from the server's state folder; heldRequests().size() is what runWhileHeld compares with
// its starting count.
QStringList SampleSites::heldRequests() const {
    return logLines(work_.filePath(QStringLiteral("http-state/held.log")));
}

QStringList SampleSites::hungUpRequests() const {
    return logLines(work_.filePath(QStringLiteral("http-state/closed.log")));
}

} // namespace testing_support
