#pragma once
// The updater's Internet routines: the package is read in pieces of 1024 bytes over libcurl,
// with the transfer control's rules (non-2xx, a cut body, a stall or a body over the package
// cap is a failure; redirects to http/https only; nothing from a cache).

#include "core/transfer.h"

#include <QByteArray>
#include <QString>
#include <atomic>

typedef void CURLM;
typedef void CURL;

namespace Update {

class Form1;

constexpr int kChunkBytes = 1024;

class Module2 {
public:
    explicit Module2(const common::TransferLimits& limits = common::TransferLimits::package());
    ~Module2();
    Module2(const Module2&) = delete;
    Module2& operator=(const Module2&) = delete;

    // Opens the request; true once the server answered with a success and the body begins.
    bool OpenUrl(const QString& url);
    // Fills `buffer` (kChunkBytes) from the transfer before it returns; only the last read of a
    // body is short. 0 at the end of the data and on a failure alike.
    int ReadUrlChunk(char* buffer);
    void CloseInternetHandles();
    // The download with Form1's display; true when the file at `path` holds the whole body.
    bool DownloadToFile(const QString& url, const QString& path, Form1& form);

    // Bounds for the transfers opened from now on.
    void setLimits(const common::TransferLimits& limits) { limits_ = limits; }

    // The open transfer ended short of a whole success body.
    bool failed() const { return failed_; }

    struct Transfer;

private:
    // Runs the transfer until `bytes` are waiting or it has ended.
    void pump(qsizetype bytes);
    // Drives the transfer until `bytes` are pending or it ends; without `cancel` it never waits.
    void pumpUntil(qsizetype bytes, const std::atomic<bool>* cancel);

    common::TransferLimits limits_;
    CURLM* InternetHandle = nullptr;
    CURL* UrlHandle = nullptr;
    Transfer* transfer_ = nullptr;
    bool done_ = true;
    bool failed_ = false;
};

} // namespace Update
