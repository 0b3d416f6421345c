/*
 * Loads the Previnta window, or takes the loaded one, and brings it forward modeless.
 */
#include "pronta.h"

#include "previnta_window.h"

namespace Previnta {

void Pronta::main() {
    Previnta* window = Previnta::load();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Previnta
