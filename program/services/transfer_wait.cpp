#include "transfer_wait.h"

#include "common/busy.h"
#include "common/transfer.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace Ombrix {

bool WaitForExecute(common::Inet& inet) {
    QPointer<common::Inet> alive(&inet);
    // The window the control belongs to stays while the request runs: a close meanwhile hides
    // it and takes effect once the wait has left.
    QWidget* owner = nullptr;
    for (QObject* up = inet.parent(); up && !owner; up = up->parent())
        owner = qobject_cast<QWidget*>(up);
    common::BusyScope busy(owner);
    QEventLoop loop;
    QObject::connect(&inet, &common::Inet::executeFinished, &loop, &QEventLoop::quit);
    QObject::connect(&inet, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The end is posted to this thread, so it cannot slip between a look and the loop; the end
    // of an earlier request still queued only makes it look again. Once the application is
    // quitting every loop returns at once: the wait gives up instead of spinning.
    while (alive && alive->StillExecuting())
        if (loop.exec() != 0)
            break;
    return alive && !alive->StillExecuting() && alive->lastExecuteResult().ok;
}

} // namespace Ombrix
