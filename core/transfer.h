#pragma once

#include "core/core_export.h"
// The Internet transfer control over libcurl.
// Every transfer runs in a worker thread. OpenURL, OpenURLBytes and fetch still return only
// when their transfer has ended: meanwhile the calling (user-interface) thread waits as
// common/wait.h describes (through the hook it installs, core/waithooks.h), with the window of
// the control's parent widget kept alive. A close of that window, or of the window of the
// handler that waits, cancels the transfer: it ends within a fraction of a second as a failure,
// and the caller checks cancelRequested(this) before it goes on. Without the wait frame (a
// command-line tool) the transfer runs on the calling thread.
// Every transfer is bounded: a non-2xx answer, a transport error, a time-out (no data for a
// while, too slow on average, or longer in total than its kind allows) or a body over its
// kind's size cap is a failure, never content.
// Redirects are followed only to http/https. FTP runs in a worker thread of its own: Execute
// starts it and returns at once, StillExecuting and Cancel watch and stop it. FTP credentials
// come from the site table and are handed to curl apart from the address; they appear in no
// message or log.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace common {

struct TransferResult {
    bool ok = false;
    long status = 0; // HTTP status, 0 when none arrived
    QByteArray body; // empty on failure
    QString error;   // a short English reason for logs and tests; never holds credentials
};

// The bounds of one transfer. A default-constructed value is the text-page preset; the other
// kinds start from their preset and may widen or narrow any field (the updater's long
// download sets its own, larger bounds here).
struct OMBRIX_CORE_EXPORT TransferLimits {
    long connectTimeoutMs = 10000;
    long stallTimeoutMs = 20000; // no byte for this long ends the transfer
    // The whole transfer, redirects included, from its start; nothing the server sends
    // extends it.
    long totalTimeoutMs = 30000;
    // Fewer than minBytesPerSecond on average over minRateWindowMs (whole seconds, at least
    // one) ends the transfer; 0 turns the check off.
    long minBytesPerSecond = 512;
    long minRateWindowMs = 10000;
    qint64 maxBodyBytes = 4ll << 20;
    int maxRedirects = 5;

    // A page read as text (typhoon pages, lists, forecasts, boards).
    static TransferLimits textPage();
    // A picture, or any other download of medium size.
    static TransferLimits picture();
    // A package or other large file.
    static TransferLimits package();
};

class OMBRIX_CORE_EXPORT Inet : public QObject {
    Q_OBJECT
public:
    explicit Inet(QObject* parent = nullptr);
    ~Inet() override;

    // Until setLimits is called, each operation uses the preset of its kind: OpenURL and
    // fetch a text page's, OpenURLBytes a picture's, Execute a package's.

    // The whole body decoded from CP932 whatever the server declares; "" on failure.
    QString OpenURL(const QString& url);
    // The whole body as bytes; empty on failure.
    QByteArray OpenURLBytes(const QString& url);
    // Both, with the reason of a failure.
    TransferResult fetch(const QString& url);
    // The same with the bounds of the caller's kind of transfer, whatever setLimits said.
    TransferResult fetch(const QString& url, const TransferLimits& limits);

    // FTP: operation " GET remote local" or " PUT local remote" (leading/trailing blanks
    // allowed). Starts at once in a worker; a call while one runs is refused (returns false).
    bool Execute(const QString& url, const QString& operation);
    // Waits, as every transfer waits, until the request Execute started has ended; a close of
    // the control's window (or the waiting handler's) cancels it. True when it succeeded.
    bool waitForExecute();
    bool StillExecuting() const;
    void Cancel();
    // Outcome of the last Execute once it has ended.
    TransferResult lastExecuteResult() const;

    // From now on every operation uses `limits`, whatever its kind.
    void setLimits(const TransferLimits& limits);
    // The limits set, else the text-page preset.
    TransferLimits limits() const;

Q_SIGNALS:
    // Emitted on this object's thread when an Execute has ended (done, failed or cancelled).
    void executeFinished(bool ok);

private:
    struct Worker;
    TransferLimits limitsOr(const TransferLimits& preset) const;

    std::optional<TransferLimits> limits_;
    std::unique_ptr<Worker> worker_;
};

} // namespace common
