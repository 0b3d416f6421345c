#pragma once

#include "common/busy.h"
#include "common/common_export.h"
// The Internet transfer control over libcurl.
// Every transfer runs in a worker thread. OpenURL, OpenURLBytes and fetch still return only
// when their transfer has ended: meanwhile the calling (user-interface) thread waits in a
// nested event loop that paints and runs timers, so windows repaint and move while a page
// loads. A wait started by the user's own action holds user input back until it ends (input
// is kept, not dropped), and so does every wait nested inside one, so no click re-enters a
// handler; a handler that a timer started marks itself with TimerWait, and its wait leaves
// input alone. Across a wait the window of the control's parent widget is kept busy
// (common/busy.h): closing it only hides it, and the caller checks that it is still alive
// before it goes on.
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
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace common {

// Marks the handler running on this thread, for as long as the marker lives, as one that a
// timer started (TimerWait) or that the user started (UserWait, the default when no marker
// lives). Code that runs from inside a wait's loop starts unmarked again.
class OMBRIX_COMMON_EXPORT WaitMark {
public:
    ~WaitMark();
    WaitMark(const WaitMark&) = delete;
    WaitMark& operator=(const WaitMark&) = delete;

protected:
    explicit WaitMark(bool timerStarted);

private:
    bool previous_;
};

class TimerWait : public WaitMark {
public:
    TimerWait() : WaitMark(true) {}
};

class UserWait : public WaitMark {
public:
    UserWait() : WaitMark(false) {}
};

// Whether a wait started now would hold user input back.
OMBRIX_COMMON_EXPORT bool waitHoldsInput();

// Runs `work` in a worker thread and returns when it has ended; on the application's main
// thread the wait runs a nested event loop as described above, keeping `context`'s window
// busy. `cancel` turns true when the application quits during the wait; the work should then
// end soon. Elsewhere (no application, another thread) `work` simply runs here.
OMBRIX_COMMON_EXPORT void runOffThread(QObject* context,
                                       const std::function<void(const std::atomic<bool>& cancel)>& work);

// Runs `handler` (a member of `receiver`, or any callable) on each of `timer`'s ticks as a
// handler that a timer started; a tick while an earlier one still waits does nothing.
template <class Receiver, class Handler>
QMetaObject::Connection connectTick(QTimer* timer, Receiver* receiver, Handler handler) {
    return QObject::connect(timer, &QTimer::timeout, receiver, [receiver, handler, once = OneAtATime()]() mutable {
        OneAtATime::Run run(once);
        if (!run)
            return;
        TimerWait mark;
        if constexpr (std::is_invocable_v<Handler&, Receiver*>)
            std::invoke(handler, receiver);
        else
            handler();
    });
}

struct TransferResult {
    bool ok = false;
    long status = 0; // HTTP status, 0 when none arrived
    QByteArray body; // empty on failure
    QString error;   // a short English reason for logs and tests; never holds credentials
};

// The bounds of one transfer. A default-constructed value is the text-page preset; the other
// kinds start from their preset and may widen or narrow any field (the updater's long
// download sets its own, larger bounds here).
struct OMBRIX_COMMON_EXPORT TransferLimits {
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

class OMBRIX_COMMON_EXPORT Inet : public QObject {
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
