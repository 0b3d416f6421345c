#pragma once
// Handlers that yield to the message loop, and windows that must not go away under them.
//
// A handler that yields (to paint, to let a timer run, to wait for a transfer) marks its
// top-level window busy for as long as it is inside. While the window is busy, a close of it
// (the window manager's, close(), LoadOnce::unload, deleteLater) only hides it and cancels the
// handler's work; the real close or deletion follows through the event loop once the last
// handler has left, never from inside a handler's own frames.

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
};

// The one yield of a handler: runs the pending events with the widget's window marked busy.
// False when the widget or its window went or was closed meanwhile: the handler then touches
// nothing it does not need and returns.
[[nodiscard]] OMBRIX_COMMON_EXPORT bool yieldAlive(QWidget* widget,
                                                   QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// The widget's window (or the widget itself) was closed or unloaded while busy.
OMBRIX_COMMON_EXPORT bool cancelRequested(const QWidget* widget);

// The widget was closed or deleted while busy and will be gone once its handlers have left
// (a deletion, or a close of a window that is deleted on close).
OMBRIX_COMMON_EXPORT bool goingAway(const QWidget* widget);

// The widget's window has a handler inside a busy scope.
OMBRIX_COMMON_EXPORT bool isBusy(const QWidget* widget);

// Close / delete now when the window is not busy; otherwise hide, cancel, and close / delete
// once the last busy scope has ended. Works for a widget inside a busy window as well.
OMBRIX_COMMON_EXPORT void closeWhenIdle(QWidget* window);
OMBRIX_COMMON_EXPORT void deleteWhenIdle(QWidget* window);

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
