#include "curl_library.h"

#include <dlfcn.h>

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

const CurlLibrary* curlLibrary() {
    static const std::unique_ptr<CurlLibrary> library = [] {
        std::unique_ptr<CurlLibrary> loaded = loadCurlLibrary("libcurl.so.4");
        if (loaded && loaded->global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            loaded.reset();
        return loaded;
    }();
    return library.get();
}

} // namespace common
