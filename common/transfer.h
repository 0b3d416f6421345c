#pragma once
// The Internet transfer control over libcurl.
// HTTP(S) downloads block the calling (user-interface) thread without a nested event loop, so
// nothing re-enters while a page loads, as on the original platform. A non-2xx answer, a
// transport error, a time-out or a body over the size cap is a failure, never content.
// Redirects are followed only to http/https. FTP runs in a worker thread: Execute starts it,
// StillExecuting and Cancel watch and stop it. FTP credentials come from the site table and
// are handed to curl apart from the address; they appear in no message or log.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

namespace common {

struct TransferResult {
    bool ok = false;
    long status = 0; // HTTP status, 0 when none arrived
    QByteArray body; // empty on failure
    QString error;   // a short English reason for logs and tests; never holds credentials
};

struct TransferLimits {
    long connectTimeoutMs = 10000;
    long stallTimeoutMs = 20000; // no byte for this long ends the transfer
    qint64 maxBodyBytes = 64ll << 20;
    int maxRedirects = 5;
};

class Inet : public QObject {
    Q_OBJECT
public:
    explicit Inet(QObject* parent = nullptr);
    ~Inet() override;

    // The whole body decoded from CP932 whatever the server declares; "" on failure.
    QString OpenURL(const QString& url);
    // The whole body as bytes; empty on failure.
    QByteArray OpenURLBytes(const QString& url);
    // Both, with the reason of a failure.
    TransferResult fetch(const QString& url);

    // FTP: operation " GET remote local" or " PUT local remote" (leading/trailing blanks
    // allowed). Starts at once in a worker; a call while one runs is refused (returns false).
    bool Execute(const QString& url, const QString& operation);
    bool StillExecuting() const;
    void Cancel();
    // Outcome of the last Execute once it has ended.
    TransferResult lastExecuteResult() const;

    void setLimits(const TransferLimits& limits);
    TransferLimits limits() const;

Q_SIGNALS:
    // Emitted on this object's thread when an Execute has ended (done, failed or cancelled).
    void executeFinished(bool ok);

private:
    struct Worker;
    TransferLimits limits_;
    std::unique_ptr<Worker> worker_;
};

} // namespace common
