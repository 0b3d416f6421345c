#include "bbs.h"

#include "board_logic.h"
#include "form1.h"
#include "instances.h"
#include "setting.h"
#include "ticklume.h"

#include <QPointer>

namespace BBS {

namespace {

template <typename Window> Window* showOnce(QPointer<Window>& slot) {
    // A closed window is unloaded even while its deletion is still pending.
    if (slot && !slot->isVisible())
        slot = nullptr;
    if (!slot) {
        slot = new Window;
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->Form_Load();
    }
    slot->show();
    slot->raise();
    return slot;
}

QPointer<Ticklume> ticklume;
QPointer<Form1> form1;
QPointer<Setting> setting;

} // namespace

Ticklume* showTicklume() {
    return showOnce(ticklume);
}

Form1* showClassicBoard() {
    return showOnce(form1);
}

Setting* showSetting() {
    return showOnce(setting);
}

void BBS::main() {
    if (decideStyle(readStoredStyle()) == BoardStyle::Classic)
        showClassicBoard();
    else
        showTicklume();
}

} // namespace BBS
