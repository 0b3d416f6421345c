/*
 * Loads the LED window, then shows, raises and activates it.
 */
#include "led_class.h"

#include "led_window.h"

namespace Glimora {

void LedClass::main() {
    LED* window = LED::load();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Glimora
