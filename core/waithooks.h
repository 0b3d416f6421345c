#pragma once

#include "core/core_export.h"
// What the core's pauses and transfers and the platform's modal loops hand to the suite's wait
// frame (common/wait.h), which makes a wait paint and keeps windows alive across every nested
// loop. The frame needs widgets, so the widget layer installs these hooks; without them (the
// command-line tools) a pause sleeps, a transfer runs on the calling thread and a box simply runs.

#include <QObject>

#include <atomic>
#include <functional>

class QWidget;

namespace platform {

struct WaitHooks {
    // Waits `milliseconds` on the calling thread while its windows paint and its timers run;
    // false when it cannot wait so here (another thread, no application): the caller sleeps.
    std::function<bool(int milliseconds)> pause;
    // A modal box or dialog of the platform starts its own loop / has left it.
    std::function<void()> modalEntered;
    std::function<void()> modalLeft;
    // True when a box raised now would report on work whose window the user has closed.
    std::function<bool()> messageUnwanted;
    // Runs `work` in a worker while the calling thread waits as any wait does, with `context`'s
    // window and the waiting handler's kept alive; a close of either sets `cancel`. False when
    // it was cancelled. Away from the user-interface thread it runs the work in place.
    std::function<bool(QObject* context, const std::function<void(const std::atomic<bool>& cancel)>& work)> offThread;
    // Gives a box about to be shown the window that raised it, and keeps it above that window.
    std::function<void(QWidget& box)> ownBox;
};

OMBRIX_CORE_EXPORT void setWaitHooks(WaitHooks hooks);
OMBRIX_CORE_EXPORT const WaitHooks& waitHooks();

// Runs `work` through the installed offThread hook, else on the calling thread (never
// cancelled then). False when it was cancelled.
OMBRIX_CORE_EXPORT bool waitOffThread(QObject* context,
                                      const std::function<void(const std::atomic<bool>& cancel)>& work);

// Marks a modal loop of the platform (a message box, a file or folder dialog) for its life.
class OMBRIX_CORE_EXPORT ModalLoopScope {
public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

} // namespace platform
