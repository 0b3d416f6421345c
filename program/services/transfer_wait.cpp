#include "transfer_wait.h"

#include "common/transfer.h"

#include <QEventLoop>
#include <QPointer>

namespace Ombrix {

bool WaitForExecute(common::Inet& inet) {
    QPointer<common::Inet> alive(&inet);
    QEventLoop loop;
    QObject::connect(&inet, &common::Inet::executeFinished, &loop, &QEventLoop::quit);
    QObject::connect(&inet, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The end is posted to this thread, so it cannot slip between a look and the loop; the end
    // of an earlier request still queued only makes it look again.
    while (alive && alive->StillExecuting())
        loop.exec();
    return alive && !alive->StillExecuting() && alive->lastExecuteResult().ok;
}

} // namespace Ombrix
