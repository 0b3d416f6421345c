/*
 * Loads the Annalor window, then shows, raises and activates it without waiting.
 */
#include "annalorcls.h"

#include "annalor_window.h"

namespace Annalor {

void Annalorcls::main() {
    Annalor* window = Annalor::load();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Annalor
