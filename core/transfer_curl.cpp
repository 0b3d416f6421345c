/*
 * Loads libcurl at run time into a table of function pointers, once per process, and drives single
 * transfers with it. curlLibrary loads the table the first time it is asked, through the wait hook
 * so that the user-interface thread keeps painting; lib() then hands the table to every other
 * function here. setCommonOptions points curl's header, write and progress callbacks at one
 * Transfer record. runTransfer polls a multi handle around that same record, so the loop sees the
 * last activity and the reason a callback gave up. describeFailure turns the outcome into the text
 * reported to the caller.
 */
#include "core/transfer_curl.h"

#include "core/transfer.h"
#include "core/waithooks.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace common {

std::unique_ptr<CurlLibrary> loadCurlLibrary(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto library = std::make_unique<CurlLibrary>();
    bool complete = true;
    // Each lookup casts dlsym's pointer to the exact type of its table entry. A missing name
    // clears complete, but the remaining names are still looked up.
    auto resolve = [&](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(::dlsym(handle, name));
        complete = complete && entry;
    };
    resolve(library->global_init, "curl_global_init");
    resolve(library->easy_init, "curl_easy_init");
    resolve(library->easy_cleanup, "curl_easy_cleanup");
    resolve(library->easy_setopt, "curl_easy_setopt");
    resolve(library->easy_getinfo, "curl_easy_getinfo");
    resolve(library->easy_strerror, "curl_easy_strerror");
    resolve(library->free, "curl_free");
    resolve(library->multi_init, "curl_multi_init");
    resolve(library->multi_cleanup, "curl_multi_cleanup");
    resolve(library->multi_add_handle, "curl_multi_add_handle");
    resolve(library->multi_remove_handle, "curl_multi_remove_handle");
    resolve(library->multi_perform, "curl_multi_perform");
    resolve(library->multi_poll, "curl_multi_poll");
    resolve(library->multi_info_read, "curl_multi_info_read");
    resolve(library->multi_wakeup, "curl_multi_wakeup");
    resolve(library->url, "curl_url");
    resolve(library->url_cleanup, "curl_url_cleanup");
    resolve(library->url_get, "curl_url_get");
    resolve(library->url_set, "curl_url_set");
    // An older libcurl without one of them: the transfers fail as if it were missing.
    if (!complete) {
        ::dlclose(handle);
        return nullptr;
    }
    return library;
}

namespace {

struct SystemCurl {
    std::once_flag once;
    std::unique_ptr<CurlLibrary> library;
    // This flag is read without the once_flag, so a later call can skip the wait. Its release
    // store pairs with the acquire load in curlLibrary, so a thread that sees true also sees the
    // table written inside call_once.
    std::atomic<bool> settled{false};

    void load() {
        std::call_once(once, [this] {
            library = loadCurlLibrary("libcurl.so.4");
            // A library that loads but fails its global set-up is treated as missing, so callers
            // see nullptr.
            if (library && library->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                library.reset();
            settled.store(true, std::memory_order_release);
        });
    }
};

SystemCurl& systemCurl() {
    static SystemCurl curl;
    return curl;
}

} // namespace

const CurlLibrary* curlLibrary() {
    SystemCurl& curl = systemCurl();
    // Mapping libcurl with its TLS stack and its global set-up take tens of milliseconds: the
    // first transfer waits for them in a worker, as it waits for the transfer itself. A call
    // from inside that wait finds the load under way and waits for the same one.
    if (!curl.settled.load(std::memory_order_acquire))
        platform::waitOffThread(nullptr, [&curl](const std::atomic<bool>&) { curl.load(); });
    return curl.library.get();
}

// ---- one transfer ------------------------------------------------------------------------

namespace detail {
namespace {

size_t onHeader(char*, size_t size, size_t count, void* user) {
    // Each header line counts as activity for the stall check. Returning the full size tells curl
    // the header was taken.
    static_cast<Transfer*>(user)->touch();
    return size * count;
}

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    t->touch();
    // Returning fewer bytes than given makes curl end the transfer with a write error. abortReason
    // then says why, and describeFailure prefers it over curl's generic text.
    if (t->http) {
        // An error page is never content; stop reading it at its first byte.
        long status = 0;
        lib().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (!isSuccessStatus(status)) {
            t->abortReason = QStringLiteral("HTTP status %1").arg(status);
            return 0;
        }
    }
    // The cap is checked before the chunk is stored, so a sink never holds more than maxBodyBytes.
    // With the 4 MiB cap (4194304), 4194000 bytes received and a 16384-byte chunk give 4210384,
    // which is over the cap, so the transfer stops.
    if (t->received + static_cast<qint64>(length) > t->maxBodyBytes) {
        t->abortReason = QStringLiteral("body larger than %1 bytes").arg(t->maxBodyBytes);
        return 0;
    }
    t->received += static_cast<qint64>(length);
    if (t->memorySink) {
        t->memorySink->append(data, static_cast<qsizetype>(length));
    } else if (t->fileSink && t->fileSink->write(data, static_cast<qint64>(length)) != static_cast<qint64>(length)) {
        t->abortReason = QStringLiteral("local file cannot be written");
        return 0;
    }
    return length;
}

int onProgress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancel && t->cancel->load()) {
        t->abortReason = QStringLiteral("cancelled");
        return 1;
    }
    // Curl calls this also while nothing moves, so only a change in the byte counts resets the
    // stall clock. A nonzero return, as above, aborts the transfer.
    if (down != t->lastDown || up != t->lastUp) {
        t->lastDown = down;
        t->lastUp = up;
        t->touch();
    }
    return 0;
}

} // namespace

bool isSuccessStatus(long status) {
    return status >= 200 && status <= 299;
}

void setCommonOptions(CURL* easy, Transfer& t, const TransferLimits& limits, char* errorBuffer) {
    // Curl's signal-based time-outs do not suit a multithreaded program; the loop in runTransfer
    // does the timing.
    lib().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    lib().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    lib().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, limits.connectTimeoutMs));
    lib().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    if (limits.minBytesPerSecond > 0) {
        // curl averages the rate over whole seconds.
        const long windowSeconds = std::max(1L, (limits.minRateWindowMs + 999) / 1000);
        lib().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.minBytesPerSecond);
        lib().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, windowSeconds);
    }
    lib().easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    lib().easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    lib().easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite);
    lib().easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    lib().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    lib().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    lib().easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    // onWrite needs the easy handle to read the response code, and it needs the cap it checks
    // against.
    t.easy = easy;
    t.maxBodyBytes = limits.maxBodyBytes;
}

CURLcode runTransfer(CURL* easy, Transfer& t, const TransferLimits& limits, const std::atomic<bool>* cancel,
                     const std::function<void(CURLM*)>& publish) {
    using SteadyClock = Transfer::SteadyClock;
    // A multi handle is used rather than a single blocking perform, so the loop can poll with a
    // short time-out and check its own bounds between polls.
    CURLM* multi = lib().multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (publish)
        publish(multi);
    t.cancel = cancel;
    lib().multi_add_handle(multi, easy);

    const auto stall = std::chrono::milliseconds(std::max(1L, limits.stallTimeoutMs));
    const SteadyClock::time_point deadline =
        SteadyClock::now() + std::chrono::milliseconds(std::max(1L, limits.totalTimeoutMs));
    t.touch();
    CURLcode result = CURLE_OK;
    bool finished = false;
    for (;;) {
        int running = 0;
        if (lib().multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // No handle left running means curl has finished this one; the outcome is read below from
        // its done message.
        if (running == 0) {
            finished = true;
            break;
        }
        if (cancel && cancel->load()) {
            t.abortReason = QStringLiteral("cancelled");
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        const SteadyClock::time_point now = SteadyClock::now();
        if (now >= deadline) {
            t.abortReason = QStringLiteral("longer than %1 ms in total").arg(limits.totalTimeoutMs);
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        // The callbacks advance lastActivity during multi_perform, so idle is the time since the
        // last header, body chunk or change in progress.
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - t.lastActivity);
        if (idle >= stall) {
            t.abortReason = QStringLiteral("no data for %1 ms").arg(limits.stallTimeoutMs);
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) + std::chrono::milliseconds(1);
        // The sleep ends at the nearest of the stall limit, the deadline and kMaxPollMs. With a
        // 20000 ms stall, 19990 ms idle and a distant deadline, it is 10 ms. The extra millisecond
        // on the deadline makes the next look fall just past it rather than just short.
        const int waitMs = static_cast<int>(std::min<long long>({(stall - idle).count(), left.count(), kMaxPollMs}));
        lib().multi_poll(multi, nullptr, 0, std::max(1, waitMs), nullptr);
    }
    if (finished) {
        int queued = 0;
        // Every queued message is read, but only the done message of this easy handle sets the
        // result.
        while (CURLMsg* message = lib().multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                result = message->data.result;
        }
    }
    // The easy handle is detached before the multi handle goes, and publish hears nullptr before
    // cleanup, so no other thread wakes a freed handle.
    lib().multi_remove_handle(multi, easy);
    if (publish)
        publish(nullptr);
    lib().multi_cleanup(multi);
    return result;
}

QString describeFailure(CURLcode code, const Transfer& t, const char* errorBuffer) {
    // A reason set by a callback or by the loop wins, since curl's own code then only says that
    // the write or the callback aborted.
    if (!t.abortReason.isEmpty())
        return t.abortReason;
    QString text = QString::fromUtf8(lib().easy_strerror(code));
    // The error buffer adds curl's detail when curl wrote any.
    if (errorBuffer[0] != '\0')
        text += QStringLiteral(": ") + QString::fromUtf8(errorBuffer).trimmed();
    return text;
}

} // namespace detail

} // namespace common
