/*
 * Keeps one shared instance of each of the plug-in's three windows. Each instance lives in a
 * function-local LoadOnce per window type, which runs the window's Form_Load when it makes the
 * window. `main` reads the stored style and opens either the classic board or the ticker.
 */
#include "bbs.h"

#include "board_logic.h"
#include "common/load_once.h"
#include "form1.h"
#include "instances.h"
#include "setting.h"
#include "ticklume.h"

namespace BBS {

namespace {

// A function-local static, so each window type gets its own slot, made on the first call.
template <typename Window> common::LoadOnce<Window>& once() {
    static common::LoadOnce<Window> window(common::deletedOnClose<Window>(),
                                           [](Window& window) { window.Form_Load(); });
    return window;
}

template <typename Window> Window* showOnce() {
    common::LoadOnce<Window>& slot = once<Window>();
    // A window the user closed is unloaded even while its deletion is still pending.
    if (Window* open = slot.loaded(); open && !open->isVisible())
        slot.forget(open);
    // The window is made and loaded here only when the slot holds none; otherwise the open one is
    // raised again.
    Window* window = slot.load();
    window->show();
    window->raise();
    return window;
}

} // namespace

Ticklume* showTicklume() {
    return showOnce<Ticklume>();
}

Form1* showClassicBoard() {
    return showOnce<Form1>();
}

Setting* showSetting() {
    return showOnce<Setting>();
}

void BBS::main() {
    if (decideStyle(readStoredStyle()) == BoardStyle::Classic)
        showClassicBoard();
    else
        showTicklume();
}

} // namespace BBS
