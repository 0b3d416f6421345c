#pragma once

#include "core/core_export.h"
// libcurl, loaded on the first transfer rather than at start: the tray needs none of it, and it
// brings its TLS, Kerberos and LDAP stack along. Only types and constants come from its header;
// every call goes through this table. Beside it, the loop that drives one transfer to its end.

#include <curl/curl.h>

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace common {

struct TransferLimits;

struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_free) free;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_url) url;
    decltype(&::curl_url_cleanup) url_cleanup;
    decltype(&::curl_url_get) url_get;
    decltype(&::curl_url_set) url_set;
};

// Loads `soname` and resolves every entry of the table; nullptr when the library or any entry
// is missing. The library stays loaded.
OMBRIX_CORE_EXPORT std::unique_ptr<CurlLibrary> loadCurlLibrary(const char* soname);

// The system's libcurl, loaded and initialised once, on the first call; nullptr when it cannot
// be loaded (every transfer then fails with kCurlMissing).
OMBRIX_CORE_EXPORT const CurlLibrary* curlLibrary();

inline constexpr char kCurlMissing[] = "transfer library libcurl.so.4 cannot be loaded";

namespace detail {

// The longest a transfer loop sleeps between looks at its time bounds and cancel state: a
// close of the waiting window ends its transfer within this.
constexpr int kMaxPollMs = 50;

// Callers reach it only after their entry point found the library loaded.
inline const CurlLibrary& lib() {
    return *curlLibrary();
}

struct EasyDeleter {
    void operator()(CURL* easy) const { lib().easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct UrlDeleter {
    void operator()(CURLU* url) const { lib().url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// What the callbacks of one transfer share with the loop that drives it.
struct Transfer {
    using SteadyClock = std::chrono::steady_clock;

    CURL* easy = nullptr;
    bool http = false;
    qint64 maxBodyBytes = 0;
    QByteArray* memorySink = nullptr; // HTTP body
    QIODevice* fileSink = nullptr;    // FTP GET
    QIODevice* source = nullptr;      // FTP PUT
    qint64 received = 0;
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    SteadyClock::time_point lastActivity = SteadyClock::now();
    const std::atomic<bool>* cancel = nullptr;
    QString abortReason; // why a callback stopped the transfer

    void touch() { lastActivity = SteadyClock::now(); }
};

bool isSuccessStatus(long status);

// The options every transfer shares: time-outs, the size cap and the callbacks that feed `t`.
void setCommonOptions(CURL* easy, Transfer& t, const TransferLimits& limits, char* errorBuffer);

// Drives one easy handle to its end on the calling thread. The loop, not curl, watches for a
// stall, for the total time and for a cancel request, so each ends a transfer within a poll
// interval; the total runs from here whatever arrives meanwhile. `publish`
// is told the multi handle while it lives so that another thread can wake the loop.
CURLcode runTransfer(CURL* easy, Transfer& t, const TransferLimits& limits, const std::atomic<bool>* cancel,
                     const std::function<void(CURLM*)>& publish = {});

QString describeFailure(CURLcode code, const Transfer& t, const char* errorBuffer);

} // namespace detail

} // namespace common
