/*
 * Loads the analyzer window, then shows, raises and activates it.
 */
#include "modrake.h"

#include "form1.h"

namespace Modrake {

void Modrake::main() {
    Form1* window = Form1::load();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Modrake
