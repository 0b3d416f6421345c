#include "common/wait.h"
#include "core/transfer.h"

#include "core/settings.h"
#include "core/sites.h"
#include "core/codepage.h"
#include "tests/support/held_sites.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using common::Inet;
using common::TransferLimits;
using common::TransferResult;
using common::sites::Role;
using testing_support::readBytes;
using testing_support::writeBytes;

// Generous guard for waits that end by an event; a passing run never comes near it.
constexpr int kGuardMs = 20000;

// Runs the event loop until `done` holds (or the guard runs out). The ticker only wakes the
// loop to look again; what ends the wait is the awaited event.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer guard;
    guard.start();
    QTimer ticker;
    ticker.start(10);
    while (!done()) {
        if (guard.elapsed() > kGuardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

TransferLimits testLimits() {
    TransferLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.stallTimeoutMs = 5000; // the stall cases set their own, short limit
    limits.totalTimeoutMs = 20000;
    limits.minBytesPerSecond = 0; // the rate cases set their own
    limits.maxBodyBytes = 1 << 20;
    limits.maxRedirects = 3;
    return limits;
}

QString wwwFile(const QString& relative) {
    return testing_support::SampleSites::sitesSourceFolder() + QStringLiteral("/www/") + relative;
}

// ---- HTTP -----------------------------------------------------------------------------------

class HttpTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
        inet.setLimits(testLimits());
    }
    QString at(const QString& path) const { return sites.httpAddress() + path; }
    QString redirectTo(const QString& target) const {
        return at(QStringLiteral("__redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(target)));
    }

    testing_support::TempProgramFolder folder;
    testing_support::SampleSites sites{folder.path()};
    Inet inet;
};

TEST_F(HttpTransferTest, TextIsDecodedFromCp932WhateverTheServerDeclares) {
    const QString expected = platform::codepage::fromCp932(readBytes(wwwFile("maker/sample/cp932.htm")));
    ASSERT_TRUE(expected.contains(QChar(0xFF5E))); // "～" as 0x81 0x60

    for (const QString prefix : {"", "__charset/utf-8/", "__charset/iso-8859-1/"}) {
        const QString text = inet.OpenURL(at(prefix + "maker/sample/cp932.htm"));
        EXPECT_EQ(text, expected) << prefix.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("台風～サンプル"))) << prefix.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n"))); // line ends arrive as sent
    }
}

TEST_F(HttpTransferTest, AddressesComeFromTheSiteTable) {
    EXPECT_FALSE(inet.OpenURL(common::sites::url(Role::MakerHttp, "sample/cp932.htm")).isEmpty());
    EXPECT_TRUE(sites.requests().contains("GET /maker/sample/cp932.htm 200"));
}

TEST_F(HttpTransferTest, BytesArriveUnchanged) {
    const QByteArray expected = readBytes(wwwFile("weatherimage/sample/storm.png"));
    ASSERT_TRUE(expected.contains('\0'));
    EXPECT_EQ(inet.OpenURLBytes(common::sites::url(Role::WeatherImage, "sample/storm.png")), expected);
    EXPECT_EQ(inet.OpenURLBytes(at("__nolength/weatherimage/sample/storm.png")), expected);

    const TransferResult result = inet.fetch(at("weatherimage/sample/storm.png"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.error.isEmpty());
}

// `bytes` bytes of the file, repeated, as the server's /__big/ gives them.
QByteArray repeated(const QByteArray& bytes, qsizetype size) {
    QByteArray out;
    while (out.size() < size)
        out += bytes;
    return out.left(size);
}

TEST_F(HttpTransferTest, SlowButSteadyAnswerArrivesWhole) {
    // 16 bytes every 20 ms (about 800 bytes/s for 3 s) never leaves the line quiet for a 1 s
    // stall limit and stays well above a 64 bytes/s minimum rate over its 2 s window.
    TransferLimits limits = testLimits();
    limits.stallTimeoutMs = 1000;
    limits.minBytesPerSecond = 64;
    limits.minRateWindowMs = 2000;
    inet.setLimits(limits);
    const QByteArray body = inet.OpenURLBytes(at("__slow/20/__big/2400/maker/sample/cp932.htm"));
    EXPECT_EQ(body, repeated(readBytes(wwwFile("maker/sample/cp932.htm")), 2400));
}

// A server that keeps sending, however little, cannot hold a transfer beyond its bounds: too
// slow on average ends it, and so does the total time even at a good rate.
TEST_F(HttpTransferTest, EveryTransferEndsWithinItsBounds) {
    const QString page = QStringLiteral("maker/sample/cp932.htm");
    struct Case {
        const char* what;
        QString url;
        long minBytesPerSecond; // 0: only the total time bounds it
        long totalTimeoutMs;
        const char* reason;
    };
    const Case cases[] = {
        {"body at 1 byte/s, minimum rate", at("__trickle/1000/" + page), 100, 60000, "too slow"},
        {"body at 1 byte/s, total time", at("__trickle/1000/" + page), 0, 1500, "in total"},
        {"a header line a second, minimum rate", at("__headers/1000/" + page), 100, 60000, "too slow"},
        {"a header line a second, total time", at("__headers/1000/" + page), 0, 1500, "in total"},
        {"chunks for ever above the minimum rate", at("__chunked/10/" + page), 100, 1500, "in total"},
    };
    for (const Case& c : cases) {
        TransferLimits limits = testLimits();
        limits.stallTimeoutMs = 60000; // the trickles would keep it alive anyway
        limits.totalTimeoutMs = c.totalTimeoutMs;
        limits.minBytesPerSecond = c.minBytesPerSecond;
        limits.minRateWindowMs = 1000;
        inet.setLimits(limits);
        const TransferResult result = inet.fetch(c.url);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_TRUE(result.body.isEmpty()) << c.what;
        EXPECT_TRUE(result.error.contains(c.reason)) << c.what << ": " << result.error.toStdString();
    }
    TransferLimits limits = testLimits();
    limits.totalTimeoutMs = 1000;
    inet.setLimits(limits);
    EXPECT_EQ(inet.OpenURL(at("__chunked/10/" + page)), QString());
    EXPECT_EQ(inet.OpenURLBytes(at("__trickle/1000/" + page)), QByteArray());
}

// Without limits of its own, a text page is held to a few MB and a picture to more; a caller
// with a larger kind names its bounds. Over the cap is a failure, never a cut body.
TEST_F(HttpTransferTest, EachKindOfTransferHasItsOwnSizeCap) {
    const TransferLimits text = TransferLimits::textPage();
    const TransferLimits picture = TransferLimits::picture();
    const TransferLimits package = TransferLimits::package();
    EXPECT_LE(text.maxBodyBytes, 4 << 20);
    EXPECT_GT(picture.maxBodyBytes, text.maxBodyBytes);
    EXPECT_GE(package.maxBodyBytes, qint64(64) << 20);
    EXPECT_GT(package.totalTimeoutMs, picture.totalTimeoutMs);

    Inet presets;
    const qint64 overText = text.maxBodyBytes + 1;
    const QString bigPage = at(QStringLiteral("__big/%1/maker/sample/cp932.htm").arg(overText));
    const QString bigPicture = at(QStringLiteral("__big/%1/weatherimage/sample/storm.png").arg(overText));
    EXPECT_EQ(presets.OpenURL(bigPage), QString());
    const TransferResult page = presets.fetch(bigPage);
    EXPECT_FALSE(page.ok);
    EXPECT_TRUE(page.body.isEmpty());
    EXPECT_EQ(presets.OpenURLBytes(bigPicture).size(), overText);
    EXPECT_TRUE(presets.fetch(bigPage, picture).ok);

    const qint64 overPicture = picture.maxBodyBytes + 1;
    const QString hugePicture = at(QStringLiteral("__big/%1/weatherimage/sample/storm.png").arg(overPicture));
    EXPECT_EQ(presets.OpenURLBytes(hugePicture), QByteArray());
    const TransferResult asPackage = presets.fetch(hugePicture, package);
    EXPECT_TRUE(asPackage.ok) << asPackage.error.toStdString();
    EXPECT_EQ(asPackage.body.size(), overPicture);

    // Limits the caller set hold for every kind.
    presets.setLimits(testLimits());
    EXPECT_EQ(presets.OpenURLBytes(bigPicture), QByteArray());
    EXPECT_EQ(presets.limits().maxBodyBytes, testLimits().maxBodyBytes);
}

// While a page is held back, the caller's thread runs its timers and posted events. A wait
// the user started holds input back, and so does every wait nested in it; a timer's does not.
TEST_F(HttpTransferTest, TheWaitRunsTheEventLoopAndHoldsInputOnlyForTheUser) {
    const struct {
        const char* name;
        bool timer;
        bool holdsInput;
    } cases[] = {{"user", false, true}, {"timer", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<common::TimerWait> mark;
        if (c.timer)
            mark.emplace();
        QString page;
        bool nestedHoldsInput = !c.holdsInput;
        const testing_support::HeldRun run = testing_support::runWhileHeld(
            sites, [&] { page = inet.OpenURL(at("maker/sample/cp932.htm")); },
            [&] {
                const common::TimerWait nested;
                nestedHoldsInput = common::waitHoldsInput();
            });
        EXPECT_TRUE(run.timerFired);
        EXPECT_TRUE(run.postedDelivered);
        EXPECT_EQ(nestedHoldsInput, c.holdsInput);
        EXPECT_FALSE(page.isEmpty());
    }
    EXPECT_TRUE(common::waitHoldsInput());
}

// The window of the control's parent is busy while the page is held back: a close then hides
// it, the caller learns of it, and the window closes once the wait has ended.
TEST_F(HttpTransferTest, AWindowClosedDuringTheWaitClosesAfterIt) {
    QWidget window;
    window.show();
    common::Inet owned(&window);
    bool closedMeanwhile = false;
    testing_support::runWhileHeld(
        sites, [&] { owned.fetch(at("maker/sample/cp932.htm")); },
        [&] {
            window.close();
            closedMeanwhile = !window.isVisible();
        });
    EXPECT_TRUE(closedMeanwhile);
    EXPECT_TRUE(common::cancelRequested(&window));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(common::cancelRequested(&window));
    EXPECT_FALSE(window.isVisible());
}

// The close reaches the transfer itself: it ends as cancelled long before any of its bounds,
// and the server sees the connection go.
TEST_F(HttpTransferTest, AClosedWindowsTransferEndsAndItsConnectionGoes) {
    QWidget window;
    window.show();
    Inet owned(&window);
    TransferLimits patient = testLimits();
    patient.stallTimeoutMs = patient.totalTimeoutMs = 600000; // only the close can end it
    owned.setLimits(patient);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &window, [&] {
        if (!sites.heldRequests().isEmpty())
            window.close();
    });
    sites.hold();
    closer.start(1);
    const TransferResult result = owned.fetch(at("maker/sample/cp932.htm"));
    closer.stop();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, QStringLiteral("cancelled"));
    EXPECT_TRUE(waitUntil([&] { return !sites.hungUpRequests().isEmpty(); }));
    sites.release();
}

TEST_F(HttpTransferTest, EmptyAnswerIsAnEmptySuccess) {
    const TransferResult result = inet.fetch(at("__empty/maker/sample/cp932.htm"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.status, 200);
    EXPECT_TRUE(result.body.isEmpty());
}

TEST_F(HttpTransferTest, RedirectToHttpIsFollowed) {
    const TransferResult result = inet.fetch(redirectTo(at("maker/sample/cp932.htm")));
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.body, readBytes(wwwFile("maker/sample/cp932.htm")));
    EXPECT_TRUE(sites.requests().contains("GET /maker/sample/cp932.htm 200"));
}

// A loopback port that nothing listens on: bound for a moment, then given back.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Every way a request can go wrong ends as a failure with no content: an error page, a cut or
// stalled answer, a refused connection, a redirect off the web, an address that is no web
// address, or a body over the cap.
TEST_F(HttpTransferTest, FailuresAreNeverContent) {
    const QString page = QStringLiteral("maker/sample/cp932.htm");
    struct Case {
        const char* what;
        QString url;
        long maxBodyBytes = 0;
        long stallTimeoutMs = 0;
    };
    const Case cases[] = {
        {"404", at("__status/404/" + page)},
        {"500", at("__status/500/" + page)},
        {"missing file", at("maker/sample/missing.htm")},
        {"answer cut short", at("__cut/" + page)},
        {"no answer at all", at("__hang/" + page), 0, 300},
        {"answer stalls", at("__slow/3000/" + page), 0, 300},
        {"refused", QStringLiteral("http://127.0.0.1:%1/x.htm").arg(closedPort())},
        {"redirect to ftp", redirectTo(sites.httpAddress().replace("http:", "ftp:") + page)},
        {"redirect to file", redirectTo("file:///etc/passwd")},
        {"redirect loop", redirectTo(redirectTo(redirectTo(redirectTo(at(page)))))},
        {"redirect to an error", redirectTo(at("__status/404/" + page))},
        {"file address", "file:///etc/passwd"},
        {"ftp address", "ftp://127.0.0.1/x"},
        {"no scheme", "127.0.0.1/x"},
        {"control character", at(page + "\r\nX-Injected: 1")},
        {"body over the cap", at(page), 100},
        {"undeclared body over the cap", at("__nolength/" + page), 100},
    };
    for (const Case& c : cases) {
        TransferLimits limits = testLimits();
        if (c.maxBodyBytes)
            limits.maxBodyBytes = c.maxBodyBytes;
        if (c.stallTimeoutMs)
            limits.stallTimeoutMs = c.stallTimeoutMs;
        inet.setLimits(limits);
        const TransferResult result = inet.fetch(c.url);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_TRUE(result.body.isEmpty()) << c.what;
        EXPECT_FALSE(result.error.isEmpty()) << c.what;
    }
    inet.setLimits(testLimits());
    EXPECT_EQ(inet.OpenURL(at("__status/404/" + page)), QString());
    EXPECT_EQ(inet.OpenURLBytes(at("__status/500/" + page)), QByteArray());
    const TransferResult notFound = inet.fetch(at("__status/404/" + page));
    EXPECT_EQ(notFound.status, 404);
    EXPECT_TRUE(notFound.error.contains("404"));
}

TEST_F(HttpTransferTest, CredentialsInAnAddressAreDroppedAndNotReported) {
    const QString url = sites.httpAddress().replace("http://", "http://someone:Hidden-Pw-1@") + "__status/404/x";
    const TransferResult result = inet.fetch(url);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.contains("Hidden-Pw-1"));
    EXPECT_TRUE(inet.OpenURL(sites.httpAddress().replace("http://", "http://a:b@") + "maker/sample/cp932.htm")
                    .contains(QStringLiteral("台風")));
}

// ---- FTP ------------------------------------------------------------------------------------

class FtpTransferTest : public ::testing::Test {
protected:
    explicit FtpTransferTest(int bytesPerSecond = 0) : sites(folder.path(), withFtp(bytesPerSecond)) {}

    static testing_support::SampleSitesOptions withFtp(int bytesPerSecond) {
        testing_support::SampleSitesOptions options;
        options.ftp = true;
        options.ftpBytesPerSecond = bytesPerSecond;
        return options;
    }

    void SetUp() override {
        ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
        ASSERT_TRUE(local.isValid());
        inet.setLimits(testLimits());
    }

    // Runs one Execute to its end; the outcome as reported by executeFinished.
    bool execute(const QString& operation, const QString& address = {}) {
        bool finished = false;
        bool outcome = false;
        const auto connection = QObject::connect(&inet, &Inet::executeFinished, [&](bool ok) {
            finished = true;
            outcome = ok;
        });
        const bool started = inet.Execute(address.isEmpty() ? common::sites::base(Role::MakerFtp) : address, operation);
        const bool ended = started && waitUntil([&] { return finished; });
        QObject::disconnect(connection);
        return ended && outcome;
    }
    QString localFile(const QString& name) const { return local.filePath(name); }
    QString remoteFile(const QString& remotePath) const { return sites.ftpFolder() + remotePath; }

    testing_support::TempProgramFolder folder;
    testing_support::SampleSites sites;
    QTemporaryDir local;
    Inet inet;
};

QByteArray binaryBytes() {
    QByteArray bytes;
    for (int i = 0; i < 20 * 256; ++i)
        bytes.append(static_cast<char>(i % 256));
    return bytes;
}

TEST_F(FtpTransferTest, PutThenGetGivesTheSameBytes) {
    const QByteArray bytes = binaryBytes();
    ASSERT_TRUE(writeBytes(localFile("Report 6052340.dat"), bytes));

    ASSERT_TRUE(execute(" PUT \"" + localFile("Report 6052340.dat") + "\" /html/bugs/Report6052340.dat"))
        << inet.lastExecuteResult().error.toStdString();
    EXPECT_EQ(readBytes(remoteFile("/html/bugs/Report6052340.dat")), bytes);

    ASSERT_TRUE(execute(" GET /html/bugs/Report6052340.dat \"" + localFile("back.dat") + "\""))
        << inet.lastExecuteResult().error.toStdString();
    EXPECT_EQ(readBytes(localFile("back.dat")), bytes);
    EXPECT_TRUE(inet.lastExecuteResult().ok);
}

TEST_F(FtpTransferTest, AccountComesFromSettingsNotFromTheAddress) {
    // The server knows only the account of Sites.ini; the documented one in the address is
    // dropped, so the request still logs in.
    const QString address = sites.ftpAddress().replace("ftp://", "ftp://Quelmar:6482@");
    EXPECT_TRUE(execute(" GET /html/mes/bbs.dat " + localFile("bbs.dat"), address))
        << inet.lastExecuteResult().error.toStdString();
    EXPECT_EQ(readBytes(localFile("bbs.dat")), readBytes(remoteFile("/html/mes/bbs.dat")));
}

TEST_F(FtpTransferTest, WrongPasswordFailsWithoutShowingTheAccount) {
    ASSERT_EQ(WriteIniString("FTP", "Password", "Wrong-Secret-4321", folder.file("\\Sites.ini")), "1");
    EXPECT_FALSE(execute(" GET /html/mes/bbs.dat " + localFile("bbs.dat")));
    const QString error = inet.lastExecuteResult().error;
    EXPECT_TRUE(error.contains("denied")) << error.toStdString();
    EXPECT_FALSE(error.contains("Wrong-Secret-4321")) << error.toStdString();
    EXPECT_FALSE(error.contains(sites.options().ftpUser)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(localFile("bbs.dat")));
}

TEST_F(FtpTransferTest, FailedGetLeavesTheLocalFileAsItWas) {
    ASSERT_TRUE(writeBytes(localFile("bbs.dat"), "old board"));
    EXPECT_FALSE(execute(" GET /html/mes/missing.dat " + localFile("bbs.dat")));
    EXPECT_EQ(readBytes(localFile("bbs.dat")), "old board");
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{"bbs.dat"}); // no leftovers

    EXPECT_FALSE(execute(" PUT " + localFile("absent.dat") + " /html/mes/absent.dat"));
    EXPECT_FALSE(QFileInfo::exists(remoteFile("/html/mes/absent.dat")));
}

TEST_F(FtpTransferTest, FinishIsReportedOnTheOwnersThreadAfterStillExecutingEnds) {
    QThread* reportedOn = nullptr;
    bool stillExecutingWhenReported = true;
    QObject::connect(&inet, &Inet::executeFinished, [&](bool) {
        reportedOn = QThread::currentThread();
        stillExecutingWhenReported = inet.StillExecuting();
    });
    ASSERT_TRUE(inet.Execute(common::sites::base(Role::MakerFtp), " GET /html/mes/bbs.dat " + localFile("bbs.dat")));
    EXPECT_TRUE(inet.StillExecuting());
    ASSERT_TRUE(waitUntil([&] { return reportedOn != nullptr; }));
    EXPECT_EQ(reportedOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(stillExecutingWhenReported);
    EXPECT_FALSE(inet.StillExecuting());
}

TEST_F(FtpTransferTest, RefusesWhatItCannotDo) {
    const QString ftp = common::sites::base(Role::MakerFtp);
    const QString target = localFile("x.dat");
    struct Case {
        const char* what;
        QString address;
        QString operation;
    };
    const Case cases[] = {
        {"http address", sites.httpAddress(), " GET /html/mes/bbs.dat " + target},
        {"file address", "file:///tmp/", " GET /html/mes/bbs.dat " + target},
        {"unknown operation", ftp, " DELE /html/mes/bbs.dat " + target},
        {"missing path", ftp, " GET /html/mes/bbs.dat"},
        {"remote folder instead of file", ftp, " GET /html/mes/ " + target},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(inet.Execute(c.address, c.operation)) << c.what;
        EXPECT_FALSE(inet.StillExecuting()) << c.what;
        EXPECT_FALSE(inet.lastExecuteResult().error.isEmpty()) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(target));
}

// Data trickles at 16 KiB/s, so a 1 MiB file is still arriving whenever the test looks.
class SlowFtpTransferTest : public FtpTransferTest {
protected:
    SlowFtpTransferTest() : FtpTransferTest(16 * 1024) {}

    void startBigDownload(Inet& control) {
        ASSERT_TRUE(writeBytes(remoteFile("/html/bin/big.bin"), QByteArray(1 << 20, 'x')));
        ASSERT_TRUE(
            control.Execute(common::sites::base(Role::MakerFtp), " GET /html/bin/big.bin " + localFile("big.bin")));
    }
};

TEST_F(SlowFtpTransferTest, CancelEndsTheTransferAndKeepsNothing) {
    bool finished = false;
    bool outcome = true;
    QObject::connect(&inet, &Inet::executeFinished, [&](bool ok) {
        finished = true;
        outcome = ok;
    });
    startBigDownload(inet);
    EXPECT_TRUE(inet.StillExecuting());
    EXPECT_FALSE(inet.Execute(common::sites::base(Role::MakerFtp), " GET /html/mes/bbs.dat " + localFile("bbs.dat")));

    inet.Cancel();
    EXPECT_FALSE(inet.StillExecuting());
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files).isEmpty());

    // The control is free again at once.
    EXPECT_TRUE(execute(" GET /html/mes/bbs.dat " + localFile("bbs.dat")));
}

TEST_F(SlowFtpTransferTest, DestroyingTheControlEndsItsTransfer) {
    auto owned = std::make_unique<Inet>();
    startBigDownload(*owned);
    owned.reset();
    QCoreApplication::processEvents(); // a pending report must not reach the destroyed control
    EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
