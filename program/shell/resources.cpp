#include "resources.h"

#include <QtGlobal>

// A static library's resources are linked in only when something names them.
static void initShellResourcesOnce() {
    Q_INIT_RESOURCE(shell);
}

namespace Ombrix {

void initResources() {
    static const bool done = (initShellResourcesOnce(), true);
    Q_UNUSED(done);
}

} // namespace Ombrix
