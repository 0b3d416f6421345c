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

OMBRIX_PLUGIN_CLASSES({"Project1.Presaro", []() -> platform::plugins::PluginObject* { return new Presaro::Presaro; }})
