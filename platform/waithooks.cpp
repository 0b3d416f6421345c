/*
 * Holds the installed wait hooks in one function-local static; ModalLoopScope calls modalEntered
 * when made and modalLeft when destroyed, skipping any unset hook.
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

ModalLoopScope::ModalLoopScope() {
    if (hooks().modalEntered)
        hooks().modalEntered();
}

ModalLoopScope::~ModalLoopScope() {
    if (hooks().modalLeft)
        hooks().modalLeft();
}

} // namespace platform
