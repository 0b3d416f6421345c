#pragma once
// Handlers that yield to the message loop, and windows that must not go away under them.
//
// A handler that yields or waits (common/wait.h holds the contract of every wait) marks its
// top-level window busy for as long as it is inside. While the window is busy, or while any
// wait is on the stack, a close of a window (the window manager's, close(), LoadOnce::unload,
// deleteLater) only hides it and cancels its handlers' waits; the real close or deletion
// follows through the event loop once the last handler has left, never from inside a
// handler's own frames.

#include "common/common_export.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace common {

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

} // namespace common
