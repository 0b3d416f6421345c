/*
 * Loads the detection window, then shows, raises and activates it.
 */
#include "presaro.h"

#include "ombrix_window.h"

namespace Presaro {

void Presaro::main() {
    Ombrix* window = Ombrix::load();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Presaro
