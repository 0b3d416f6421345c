#pragma once

#include "common/common_export.h"
// libcurl, loaded on the first transfer rather than at start: the tray needs none of it, and it
// brings its TLS, Kerberos and LDAP stack along. Only types and constants come from its header;
// every call goes through this table.

#include <curl/curl.h>

#include <memory>

namespace common {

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
OMBRIX_COMMON_EXPORT std::unique_ptr<CurlLibrary> loadCurlLibrary(const char* soname);

// The system's libcurl, loaded and initialised once, on the first call; nullptr when it cannot
// be loaded (every transfer then fails with kCurlMissing).
OMBRIX_COMMON_EXPORT const CurlLibrary* curlLibrary();

inline constexpr char kCurlMissing[] = "transfer library libcurl.so.4 cannot be loaded";

} // namespace common
