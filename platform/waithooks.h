#pragma once

#include "platform/platform_export.h"
// What the platform's pauses and modal loops hand to the suite's wait frame (common/wait.h),
// which makes a pause paint and keeps windows alive across every nested loop. Without hooks
// (the command-line tools) a pause sleeps and a box simply runs.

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
    // Runs `work` in a worker while the calling thread waits as any wait does; false when it
    // cannot here: the caller then runs the work itself.
    std::function<bool(const std::function<void()>& work)> offThread;
    // Gives a box about to be shown the window that raised it, and keeps it above that window.
    std::function<void(QWidget& box)> ownBox;
};

OMBRIX_PLATFORM_EXPORT void setWaitHooks(WaitHooks hooks);
OMBRIX_PLATFORM_EXPORT const WaitHooks& waitHooks();

// Marks a modal loop of the platform (a message box, a file or folder dialog) for its life.
class OMBRIX_PLATFORM_EXPORT ModalLoopScope {
public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;
};

} // namespace platform
