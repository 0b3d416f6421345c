#pragma once
// FTP requests of the transfer control: " GET remote local" and " PUT local remote", run to
// their end on the calling thread (the control's own worker).

#include "core/transfer.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace common::detail {

struct FtpJob {
    bool upload = false;
    QByteArray url;
    QString localPath;
    QByteArray user;
    QByteArray password;
    TransferLimits limits;
};

// The job an operation names against `address`; nothing and the reason when it names none.
std::optional<FtpJob> parseFtpJob(const QString& address, const QString& operation, QString& error);

// A download replaces the local file only when whole. `publish` is told the multi handle while
// the transfer runs, so that a cancel can wake it.
TransferResult runFtpJob(const FtpJob& job, const std::atomic<bool>& cancel,
                         const std::function<void(CURLM*)>& publish);

} // namespace common::detail
