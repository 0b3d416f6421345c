#pragma once
// Waits on the user-interface thread: the one place where the suite runs a nested event loop.
//
// What a wait is: runOffThread (work in a worker thread), a pause (platform::pause on this
// thread), an FTP request waited for (waitForExecute in common/transfer.h) and a yield
// (common::yieldAlive). The platform's modal boxes and dialogs are nested loops too.
//
// The contract of every wait:
// - It paints and runs timers: windows repaint and move, the window manager's pings and closes
//   are answered.
// - It holds user input back (mouse, keys, wheel) when the user's own action started it, and
//   so does every wait nested in one; a handler that a timer started (connectTick) leaves input
//   alone, and a box raised meanwhile takes its own input. Held input is kept and delivered in
//   order once the last holding wait has left; meanwhile the pointer shows the busy cursor.
// - While any wait or modal box is on the stack, no window and no object of the suite is
//   deleted: a close of a window hides it, cancels every wait of its handlers (a transfer ends
//   within one poll of libcurl, a pause at once), and the close or deletion itself runs from the
//   event loop once the outermost wait has left. A cancelled transfer returns as a failed one;
//   the handler then checks cancelRequested(this) and returns, and a box it raises is not shown.
// - A timer's handler connected with connectTick never runs inside another handler's wait: a
//   tick that comes meanwhile runs once the outermost wait has left. A tick while its own
//   handler still runs does nothing.
// - Away from the application's main thread (or without an application) a wait runs its work
//   in place and a pause sleeps.

#include "common/busy.h"
#include "common/common_export.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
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

// A wait or a yield is on the stack of this thread.
OMBRIX_COMMON_EXPORT bool waiting();

// Runs `work` in a worker thread and returns when it has ended; on the application's main
// thread the caller waits as described above, with `context`'s window (and the window of the
// handler that waits) kept alive. `cancel` turns true when one of those windows is closed or
// the application quits; the work should then end soon. Returns false when it was cancelled.
// Elsewhere (no application, another thread) `work` simply runs here.
OMBRIX_COMMON_EXPORT bool runOffThread(QObject* context,
                                       const std::function<void(const std::atomic<bool>& cancel)>& work);

// The handler that runs for the scope's life belongs to `widget`'s window: the waits it starts
// are cancelled when that window is closed, and its boxes are not shown afterwards. BusyScope
// and connectTick set it; a handler needs it only when it waits with no widget of its own.
class OMBRIX_COMMON_EXPORT HandlerScope {
public:
    explicit HandlerScope(QWidget* widget);
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    bool pushed_ = false;
};

namespace detail {
// Runs `tick` now, or once the outermost wait has left when one is on the stack. A tick of a
// timer that was stopped meanwhile is dropped.
OMBRIX_COMMON_EXPORT void runTick(QTimer* timer, QObject* receiver, const std::shared_ptr<bool>& pending,
                                  const std::function<void()>& tick);
} // namespace detail

// Runs `handler` (a member of `receiver`, or any callable) on each of `timer`'s ticks as a
// handler that a timer started; see the contract above.
template <class Receiver, class Handler>
QMetaObject::Connection connectTick(QTimer* timer, Receiver* receiver, Handler handler) {
    auto once = std::make_shared<OneAtATime>();
    auto pending = std::make_shared<bool>(false);
    QPointer<QTimer> source(timer);
    std::function<void()> tick = [receiver, handler, once]() mutable {
        OneAtATime::Run run(*once);
        if (!run)
            return;
        TimerWait mark;
        QWidget* widget = nullptr;
        if constexpr (std::is_base_of_v<QWidget, Receiver>)
            widget = receiver;
        HandlerScope scope(widget);
        if constexpr (std::is_invocable_v<Handler&, Receiver*>)
            std::invoke(handler, receiver);
        else
            handler();
    };
    return QObject::connect(timer, &QTimer::timeout, receiver, [source, receiver, pending, once, tick] {
        if (once->running())
            return;
        detail::runTick(source.data(), receiver, pending, tick);
    });
}

} // namespace common
