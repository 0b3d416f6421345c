/*
 * Keeps the one installed set of wait hooks in a function-local static. Each entry point calls its
 * hook when one is set, and otherwise does the plain thing in place.
 */
#include "waithooks.h"

namespace platform {
namespace {

WaitHooks& hooks() {
    static WaitHooks installed;
    return installed;
}

} // namespace

void setWaitHooks(WaitHooks hooks_) {
    hooks() = std::move(hooks_);
}

const WaitHooks& waitHooks() {
    return hooks();
}

bool waitOffThread(QObject* context, const std::function<void(const std::atomic<bool>& cancel)>& work) {
    if (hooks().offThread)
        return hooks().offThread(context, work);
    // This flag is never set, so work run in place goes to its end and the call reports success.
    const std::atomic<bool> never{false};
    work(never);
    return true;
}

ModalLoopScope::ModalLoopScope() {
    if (hooks().modalEntered)
        hooks().modalEntered();
}

ModalLoopScope::~ModalLoopScope() {
    if (hooks().modalLeft)
        hooks().modalLeft();
}

} // namespace platform
