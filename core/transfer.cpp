/*
 * Runs HTTP fetches and FTP jobs through libcurl for Inet. fetch blocks its caller: it cleans the
 * address, builds one easy handle that writes into memory, and waits in waitOffThread while the
 * transfer runs. It then maps curl's code and the HTTP status into a TransferResult. Execute
 * instead starts an FTP job on the Worker's own thread and returns at once. The worker stores its
 * result under the mutex, clears running, and posts executeFinished back to the object's thread.
 * Limits come from a per-call preset, unless setLimits has stored an override that then replaces
 * every preset.
 */
#include "core/transfer.h"

#include "core/codepage.h"
#include "core/sites.h"
#include "core/transfer_address.h"
#include "core/transfer_curl.h"
#include "core/transfer_ftp.h"
#include "core/waithooks.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

namespace common {

using namespace detail;

namespace {

constexpr char kUserAgent[] = "Ombrix/5.0";

} // namespace

// ---- Inet ----------------------------------------------------------------------------------

TransferLimits TransferLimits::textPage() {
    // Default-constructed limits are the text-page preset. picture and package start from them and
    // change only the fields they set.
    return {};
}

TransferLimits TransferLimits::picture() {
    TransferLimits limits;
    // 32 << 20 is 32 MiB of body, with a total timeout of 60 seconds.
    limits.maxBodyBytes = 32ll << 20;
    limits.totalTimeoutMs = 60000;
    return limits;
}

TransferLimits TransferLimits::package() {
    TransferLimits limits;
    limits.maxBodyBytes = 64ll << 20;
    // The package preset allows 64 MiB and 30 minutes in total, and widens the minimum-rate window
    // to 30 seconds.
    limits.totalTimeoutMs = 30 * 60 * 1000;
    limits.minRateWindowMs = 30000;
    return limits;
}

struct Inet::Worker {
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> cancel{false};
    mutable std::mutex mutex;
    CURLM* multi = nullptr; // guarded by mutex; set while a transfer loop lives
    TransferResult result;  // guarded by mutex

    void stopAndJoin() {
        // cancel is set before the multi handle is woken, so the loop sees it when it wakes. The
        // wakeup happens under the mutex, so it uses the handle the worker last published.
        cancel = true;
        {
            std::lock_guard lock(mutex);
            if (multi)
                lib().multi_wakeup(multi);
        }
        // Because of this join, Cancel and the destructor block until the job's thread has
        // returned. A thread that has already finished is joined as well.
        if (thread.joinable())
            thread.join();
    }
};

Inet::Inet(QObject* parent) : QObject(parent), worker_(std::make_unique<Worker>()) {}

Inet::~Inet() {
    worker_->stopAndJoin();
}

TransferLimits Inet::limitsOr(const TransferLimits& preset) const {
    // Once setLimits has been called, its limits win over every preset, including the larger
    // picture and package ones.
    return limits_.value_or(preset);
}

QString Inet::OpenURL(const QString& url) {
    const TransferResult result = fetch(url, limitsOr(TransferLimits::textPage()));
    // Any failure becomes an empty string; fetch keeps the error text for callers that need it.
    return result.ok ? platform::codepage::fromCp932(result.body) : QString();
}

QByteArray Inet::OpenURLBytes(const QString& url) {
    const TransferResult result = fetch(url, limitsOr(TransferLimits::picture()));
    return result.ok ? result.body : QByteArray();
}

TransferResult Inet::fetch(const QString& url) {
    return fetch(url, limitsOr(TransferLimits::textPage()));
}

TransferResult Inet::fetch(const QString& url, const TransferLimits& limits) {
    TransferResult result;
    // Without a loadable curl library, every fetch fails at once with the fixed message.
    if (!curlLibrary()) {
        result.error = QString::fromLatin1(kCurlMissing);
        return result;
    }
    const QStringList web{QStringLiteral("http"), QStringLiteral("https")};
    // Only http and https addresses pass; an empty url in the result means the address was
    // refused, and error says why.
    const Address address = cleanAddress(url, web);
    if (address.url.isEmpty()) {
        result.error = address.error;
        return result;
    }
    EasyHandle easy(lib().easy_init());
    if (!easy) {
        result.error = QStringLiteral("transfer could not start");
        return result;
    }
    Transfer t;
    t.http = true;
    QByteArray body;
    t.memorySink = &body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    setCommonOptions(easy.get(), t, limits, errorBuffer);
    lib().easy_setopt(easy.get(), CURLOPT_URL, address.url.constData());
    // Both the first request and every redirect are limited to http and https, so a redirect
    // cannot move the fetch onto another scheme.
    lib().easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    lib().easy_setopt(easy.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib().easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    // A negative maxRedirects is clamped to 0, which allows no redirect.
    lib().easy_setopt(easy.get(), CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, limits.maxRedirects)));
    // An empty encoding string lets curl offer every encoding it supports and decode the body
    // itself.
    lib().easy_setopt(easy.get(), CURLOPT_ACCEPT_ENCODING, "");
    lib().easy_setopt(easy.get(), CURLOPT_USERAGENT, kUserAgent);

    CURLcode code = CURLE_OK;
    // The transfer runs off this thread while waitOffThread waits; the cancel flag that
    // waitOffThread supplies is passed to runTransfer.
    platform::waitOffThread(
        parent(), [&](const std::atomic<bool>& cancel) { code = runTransfer(easy.get(), t, limits, &cancel); });
    lib().easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &result.status);
    // There are three outcomes. A completed transfer with a success status gives the body. A
    // completed transfer with another status, e.g. 404, gives "HTTP status 404" and no body. A
    // curl failure is described from its code, the transfer state and curl's error buffer.
    if (code == CURLE_OK && isSuccessStatus(result.status)) {
        result.ok = true;
        result.body = std::move(body);
    } else if (code == CURLE_OK) {
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
    } else {
        result.error = describeFailure(code, t, errorBuffer);
    }
    return result;
}

bool Inet::Execute(const QString& url, const QString& operation) {
    // Only one FTP job runs at a time. A finished job's thread is joined here, because assigning
    // to a joinable std::thread would terminate the program.
    if (StillExecuting())
        return false;
    if (worker_->thread.joinable())
        worker_->thread.join();

    QString error;
    // Early failures still replace the stored result, so lastExecuteResult reports this call
    // rather than the previous job.
    if (!curlLibrary()) {
        std::lock_guard lock(worker_->mutex);
        worker_->result = TransferResult{};
        worker_->result.error = QString::fromLatin1(kCurlMissing);
        return false;
    }
    std::optional<FtpJob> job = parseFtpJob(url, operation, error);
    if (!job) {
        std::lock_guard lock(worker_->mutex);
        worker_->result = TransferResult{};
        worker_->result.error = error;
        return false;
    }
    // The account is read from Sites.ini on each Execute.
    job->user = sites::ftpUser().toUtf8();
    job->password = sites::ftpPassword().toUtf8();
    job->limits = limitsOr(TransferLimits::package());

    {
        std::lock_guard lock(worker_->mutex);
        worker_->result = TransferResult{};
    }
    // The flags are set before the thread starts, so StillExecuting is already true when Execute
    // returns true.
    worker_->cancel = false;
    worker_->running = true;
    worker_->thread = std::thread([this, w = worker_.get(), job = std::move(*job)] {
        // The callback publishes the multi handle under the mutex so that stopAndJoin can wake the
        // loop.
        const TransferResult result = runFtpJob(job, w->cancel, [w](CURLM* multi) {
            std::lock_guard lock(w->mutex);
            w->multi = multi;
        });
        {
            std::lock_guard lock(w->mutex);
            w->result = result;
        }
        // running is cleared only after the result is stored, so a waiter that sees it false reads
        // this job's result.
        w->running = false;
        // The destructor joins this thread before the object goes, so `this` is alive here;
        // a posted call still pending when it goes is dropped with it.
        const bool ok = result.ok;
        QMetaObject::invokeMethod(
            this, [this, ok] { Q_EMIT executeFinished(ok); }, Qt::QueuedConnection);
    });
    return true;
}

bool Inet::waitForExecute() {
    QPointer<Inet> alive(this);
    // Polls running every kMaxPollMs off this thread. alive tells afterwards whether the object
    // still exists; if it was destroyed during the wait, none of its members are touched.
    const bool ended = platform::waitOffThread(parent(), [this](const std::atomic<bool>& cancel) {
        while (worker_->running && !cancel)
            std::this_thread::sleep_for(std::chrono::milliseconds(kMaxPollMs));
    });
    if (!alive)
        return false;
    // A wait that ended before the job finished cancels the job, which also joins its thread.
    if (!ended)
        Cancel();
    return ended && lastExecuteResult().ok;
}

bool Inet::StillExecuting() const {
    return worker_->running;
}

void Inet::Cancel() {
    worker_->stopAndJoin();
}

TransferResult Inet::lastExecuteResult() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->result;
}

void Inet::setLimits(const TransferLimits& limits) {
    limits_ = limits;
}

TransferLimits Inet::limits() const {
    // Reports the override if one is set, else the text-page preset, whichever preset a particular
    // call would use.
    return limitsOr(TransferLimits::textPage());
}

} // namespace common
