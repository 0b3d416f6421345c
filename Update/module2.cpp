/*
 * Reads an HTTP or HTTPS body over libcurl's multi interface and hands it out in kChunkBytes
 * pieces. OpenUrl closes any earlier request, builds a Transfer for the new one and fills its
 * `pending` through the onHeader and onWrite callbacks. pump and pumpUntil drive
 * curl_multi_perform until enough bytes wait or the transfer ends, setting done_ and failed_.
 * ReadUrlChunk drains `pending` from the front. DownloadToFile ties these to Form1's step labels,
 * count, progress bar and ReadCount, and CloseInternetHandles frees the handles, header list and
 * Transfer at the end of each request.
 */
#include "module2.h"
#include "common/wait.h"

#include "form1.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace Update {

using SteadyClock = std::chrono::steady_clock;

// State of one request, shared by the curl callbacks and the pump loop: `pending` holds body bytes
// not yet read, `received` counts every body byte accepted so far, and `refused` marks that
// onWrite stopped the body. Both times start at creation, so a server that never answers still
// runs into the stall limit.
struct Module2::Transfer {
    CURL* easy = nullptr;
    QByteArray pending;
    qint64 received = 0;
    qint64 maxBodyBytes = 0;
    bool refused = false;
    curl_slist* headers = nullptr;
    SteadyClock::time_point started = SteadyClock::now();
    SteadyClock::time_point lastActivity = SteadyClock::now();
};

namespace {

// Header bytes count as activity, so a slow body after quick headers is not cut by the stall
// check; the full length is returned so libcurl goes on.
size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Module2::Transfer*>(user)->lastActivity = SteadyClock::now();
    return size * count;
}

// Returning 0 instead of `length` makes libcurl abort with a write error, and `refused` also makes
// pumpUntil report a failure. For example, with maxBodyBytes 1050 and 1000 bytes received, a
// 100-byte piece is refused.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Module2::Transfer*>(user);
    const size_t length = size * count;
    t->lastActivity = SteadyClock::now();
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    // An error page is never a package.
    if (status < 200 || status > 299 || t->received + qint64(length) > t->maxBodyBytes) {
        t->refused = true;
        return 0;
    }
    t->received += qint64(length);
    t->pending.append(data, qsizetype(length));
    return length;
}

} // namespace

// curl_global_init runs only once per process, however many Module2 objects are made.
Module2::Module2(const common::TransferLimits& limits) : limits_(limits) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Module2::~Module2() {
    CloseInternetHandles();
}

// Returns true only after pump(1) finds at least one body byte waiting or a transfer that ended
// well, so a 2xx with an empty body also opens. Every failing step frees what was made before it.
bool Module2::OpenUrl(const QString& url) {
    CloseInternetHandles();
    InternetHandle = curl_multi_init();
    if (!InternetHandle)
        return false;
    UrlHandle = curl_easy_init();
    if (!UrlHandle) {
        CloseInternetHandles();
        return false;
    }
    transfer_ = new Transfer;
    transfer_->easy = UrlHandle;
    transfer_->maxBodyBytes = limits_.maxBodyBytes;
    // Always from the server, never from a cache on the way.
    transfer_->headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    transfer_->headers = curl_slist_append(transfer_->headers, "Pragma: no-cache");
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(UrlHandle, CURLOPT_URL, address.constData());
    // libcurl then uses no signals for its timeouts, as the transfer may be driven from another
    // thread.
    curl_easy_setopt(UrlHandle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(UrlHandle, CURLOPT_USERAGENT, "Sample");
    curl_easy_setopt(UrlHandle, CURLOPT_HTTPHEADER, transfer_->headers);
    curl_easy_setopt(UrlHandle, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(UrlHandle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(UrlHandle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(UrlHandle, CURLOPT_FOLLOWLOCATION, 1L);
    // A negative limit becomes 0, with which libcurl refuses every redirect.
    curl_easy_setopt(UrlHandle, CURLOPT_MAXREDIRS, long(std::max(0, limits_.maxRedirects)));
    curl_easy_setopt(UrlHandle, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, limits_.connectTimeoutMs));
    // This refuses a body whose announced length is too large; onWrite's count covers bodies sent
    // without a length.
    curl_easy_setopt(UrlHandle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits_.maxBodyBytes));
    if (limits_.minBytesPerSecond > 0) {
        curl_easy_setopt(UrlHandle, CURLOPT_LOW_SPEED_LIMIT, limits_.minBytesPerSecond);
        // Milliseconds are rounded up to whole seconds, with at least 1: 2500 gives 3, 0 gives 1.
        curl_easy_setopt(UrlHandle, CURLOPT_LOW_SPEED_TIME, std::max(1L, (limits_.minRateWindowMs + 999) / 1000));
    }
    curl_easy_setopt(UrlHandle, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(UrlHandle, CURLOPT_HEADERDATA, transfer_);
    curl_easy_setopt(UrlHandle, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(UrlHandle, CURLOPT_WRITEDATA, transfer_);
    if (curl_multi_add_handle(InternetHandle, UrlHandle) != CURLM_OK) {
        CloseInternetHandles();
        return false;
    }
    // Set only once the handle is added; until then done_ keeps the true that CloseInternetHandles
    // left.
    done_ = false;
    failed_ = false;
    // The request is open once the body begins or the transfer has ended well.
    pump(1);
    if (failed_) {
        CloseInternetHandles();
        return false;
    }
    return true;
}

// The first pumpUntil has no cancel flag, so it runs one perform and returns at once.
void Module2::pump(qsizetype bytes) {
    if (!transfer_)
        return;
    // What has come already is taken at once; a wait for more runs off this thread, so the
    // window goes on painting meanwhile.
    pumpUntil(bytes, nullptr);
    if (!done_ && transfer_->pending.size() < bytes)
        common::runOffThread(nullptr, [&](const std::atomic<bool>& cancel) { pumpUntil(bytes, &cancel); });
}

// Stall and total limits are at least 1 ms. On an end, the last CURLMSG_DONE result counts, and a
// curl error, a refused body or a status outside 200 to 299 is a failure, so a 404 with an empty
// body also fails. With a cancel flag it waits at most 100 ms in curl_multi_poll between performs,
// so timeouts and cancellation are checked that often.
void Module2::pumpUntil(qsizetype bytes, const std::atomic<bool>* cancel) {
    const auto stall = std::chrono::milliseconds(std::max(1L, limits_.stallTimeoutMs));
    const auto total = std::chrono::milliseconds(std::max(1L, limits_.totalTimeoutMs));
    while (!done_ && transfer_->pending.size() < bytes) {
        int running = 0;
        if (curl_multi_perform(InternetHandle, &running) != CURLM_OK) {
            done_ = failed_ = true;
            break;
        }
        if (running == 0) {
            done_ = true;
            int queued = 0;
            CURLcode result = CURLE_OK;
            while (CURLMsg* message = curl_multi_info_read(InternetHandle, &queued))
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            long status = 0;
            curl_easy_getinfo(UrlHandle, CURLINFO_RESPONSE_CODE, &status);
            failed_ = result != CURLE_OK || transfer_->refused || status < 200 || status > 299;
            break;
        }
        const SteadyClock::time_point now = SteadyClock::now();
        if (now - transfer_->lastActivity >= stall || now - transfer_->started >= total || (cancel && cancel->load())) {
            done_ = failed_ = true;
            break;
        }
        if (transfer_->pending.size() >= bytes || !cancel)
            break;
        curl_multi_poll(InternetHandle, nullptr, 0, 100, nullptr);
    }
}

// Asking for a whole chunk keeps every read full but the last. After a failure it returns 0 even
// with bytes still waiting. With 2500 bytes waiting and the transfer ended: 1024, 1024, 452, then
// 0.
int Module2::ReadUrlChunk(char* buffer) {
    pump(kChunkBytes);
    if (!transfer_ || failed_)
        return 0;
    const int n = int(std::min<qsizetype>(kChunkBytes, transfer_->pending.size()));
    memcpy(buffer, transfer_->pending.constData(), size_t(n));
    transfer_->pending.remove(0, n);
    return n;
}

// The easy handle leaves the multi handle before both are cleaned up, and the header list it
// refers to is freed after it.
void Module2::CloseInternetHandles() {
    if (UrlHandle) {
        if (InternetHandle)
            curl_multi_remove_handle(InternetHandle, UrlHandle);
        curl_easy_cleanup(UrlHandle);
        UrlHandle = nullptr;
    }
    if (InternetHandle) {
        curl_multi_cleanup(InternetHandle);
        InternetHandle = nullptr;
    }
    if (transfer_) {
        curl_slist_free_all(transfer_->headers);
        delete transfer_;
        transfer_ = nullptr;
    }
    done_ = true;
}

// Shows Label2 while connecting and Label6 once the first chunk is read. The file is truncated
// first. On every path the handles and the file are closed before returning.
bool Module2::DownloadToFile(const QString& url, const QString& path, Form1& form) {
    if (url.isEmpty() || path.isEmpty())
        return false;
    form.ShowStep(form.Label2);
    QFile file(path);
    bool whole = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (whole && OpenUrl(url)) {
        char buffer[kChunkBytes];
        int counter = 0;
        int n = ReadUrlChunk(buffer);
        form.ShowStep(form.Label6);
        while (n != 0) {
            // The write comes before `&& whole`, so reading and writing go on after one failed
            // write while the result stays false.
            whole = file.write(buffer, n) == n && whole;
            if (!common::yieldAlive(&form)) {
                whole = false; // closed meanwhile: the updater ends without the package
                break;
            }
            ++counter;
            // Form1's Timer3 and Timer4 read this count for the speed shown in Label3.
            form.ReadCount = counter;
            // One read counts one KB, whatever it delivered.
            form.Label8->setText(
                QStringLiteral("ダウンロードしています %1 KB/%2 KB 完了").arg(counter).arg(form.PackageSizeKB));
            form.ProgressBar1->setValue(counter);
            // The maximum is PackageSizeKB when Form1 got a positive size, else 100. For example,
            // value 512 of 2048 shows 25%. The qint64 keeps value times 100 from overflowing.
            const int maximum = form.ProgressBar1->maximum();
            if (maximum > 0)
                form.Label9->setText(QString::number(qint64(form.ProgressBar1->value()) * 100 / maximum) +
                                     QStringLiteral("%"));
            n = ReadUrlChunk(buffer);
        }
        // ReadUrlChunk gives 0 both at the end and on a failure; failed_ tells them apart.
        whole = whole && !failed_;
    } else {
        whole = false;
    }
    CloseInternetHandles();
    file.close();
    return whole;
}

} // namespace Update
