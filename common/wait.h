#pragma once
// Waits on the user-interface thread: the one place where the suite runs a nested event loop.
//
// What a wait is: a transfer of the core's transfer control (core/transfer.h) or any other work
// run through runOffThread, a pause (platform::pause on this thread), an FTP request waited for
// (Inet::waitForExecute) and a yield (yieldAlive). The platform's modal boxes and dialogs are
// nested loops too. The core, which has no widgets, reaches this frame through the hooks the
// frame installs as its library loads (core/waithooks.h).
//
// The contract of every wait:
// - Painting: it paints and runs timers; windows repaint and move, the window manager's pings
//   and closes are answered.
// - Input: it holds user input back (mouse, keys, wheel) when the user's own action started it,
//   and so does every wait nested in one; a handler that a timer started (connectTick) leaves
//   input alone, and a box raised meanwhile takes its own input. Held input is kept and
//   delivered in order once the last holding wait has left; meanwhile the pointer shows the
//   busy cursor.
// - A close: while any wait or modal box is on the stack, no window and no object of the suite
//   is deleted. A close of the waiting window hides it and cancels every wait of its handlers:
//   its transfer ends within one poll of libcurl as a failure, a pause at once. The handler
//   then checks cancelRequested(this) and returns, and a box it raises is not shown; the close
//   or deletion itself runs from the event loop once the outermost wait has left.
// - Timer ticks: a handler connected with connectTick never runs inside another handler's wait;
//   a tick that comes meanwhile runs once the outermost wait has left (a tick of a timer stopped
//   meanwhile is dropped). A tick while its own handler still runs does nothing.
// - Away from the application's main thread (or without an application) a wait runs its work
//   in place and a pause sleeps.

#include "common/common_export.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

namespace common {

// ---- busy windows ----
//
// A handler that yields or waits marks its top-level window busy for as long as it is inside.
// While the window is busy, or while any wait is on the stack, a close of a window (the window
// manager's, close(), LoadOnce::unload, deleteLater) only hides it and cancels its handlers'
// waits; the real close or deletion follows through the event loop once the last handler has
// left, never from inside a handler's own frames.

class WindowBusy;

// What a close of the busy window does.
enum class WhileBusy {
    DeferClose,  // hide now, cancel, close (or delete) when the last handler has left
    RefuseClose, // the window stays open and the work runs on (a deletion is still deferred)
};

// Marks the window of `widget` busy for the scope's life. Scopes nest, also across windows'
// handlers of the same window.
class OMBRIX_COMMON_EXPORT BusyScope {
public:
    explicit BusyScope(QWidget* widget, WhileBusy mode = WhileBusy::DeferClose);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    // The widget still exists and its window was neither closed nor unloaded meanwhile.
    bool alive() const;

private:
    QPointer<QWidget> widget_;
    QPointer<QWidget> window_;
    QPointer<WindowBusy> state_;
    WhileBusy mode_;
    bool handlerPushed_ = false;
};

// The one yield of a handler: runs the pending events with the widget's window marked busy.
// With ExcludeUserInputEvents the yield holds user input back as a user's wait does (the
// window manager's close still passes). False when the widget or its window went or was closed
// meanwhile: the handler then touches nothing it does not need and returns.
[[nodiscard]] OMBRIX_COMMON_EXPORT bool yieldAlive(QWidget* widget,
                                                   QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// The widget's window (or the widget itself) was closed or unloaded while busy.
OMBRIX_COMMON_EXPORT bool cancelRequested(const QWidget* widget);

// The widget was closed or deleted while busy and will be gone once its handlers have left
// (a deletion, or a close of a window that is deleted on close).
OMBRIX_COMMON_EXPORT bool goingAway(const QWidget* widget);

// The widget's window has a handler inside a busy scope.
OMBRIX_COMMON_EXPORT bool isBusy(const QWidget* widget);

// A deletion of the widget now would be deferred: a wait is on the stack or its window is busy.
OMBRIX_COMMON_EXPORT bool deletionDeferred(const QWidget* widget);

// Close / delete now when nothing defers it; otherwise hide, cancel, and close / delete once
// the last busy scope and the outermost wait have ended. Works for a widget inside a window and
// (deleteWhenIdle) for any object as well.
OMBRIX_COMMON_EXPORT void closeWhenIdle(QWidget* window);
OMBRIX_COMMON_EXPORT void deleteWhenIdle(QObject* object);

// A handler that can be started again during its own yield (a second press, a menu item
// chosen twice) does nothing while the first run lasts:
//     common::OneAtATime::Run run(loading_);
//     if (!run) return;
// The flag is shared with each run, so a run that outlives its owner does no harm.
class OMBRIX_COMMON_EXPORT OneAtATime {
public:
    OneAtATime();
    bool running() const { return *running_; }

    class OMBRIX_COMMON_EXPORT Run {
    public:
        explicit Run(OneAtATime& owner);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        explicit operator bool() const { return entered_; }

    private:
        std::shared_ptr<bool> running_;
        bool entered_;
    };

private:
    std::shared_ptr<bool> running_;
};

// ---- waits ----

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
