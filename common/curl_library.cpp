#include "curl_library.h"

#include "common/transfer.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace common {

std::unique_ptr<CurlLibrary> loadCurlLibrary(const char* soname) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto library = std::make_unique<CurlLibrary>();
    bool complete = true;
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
    std::atomic<bool> settled{false};

    void load() {
        std::call_once(once, [this] {
            library = loadCurlLibrary("libcurl.so.4");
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
        runOffThread(nullptr, [&curl](const std::atomic<bool>&) { curl.load(); });
    return curl.library.get();
}

} // namespace common
