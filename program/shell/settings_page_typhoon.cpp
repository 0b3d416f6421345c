// The settings page's typhoon choice: the list from the typhoon list file, the pick written as
// the typhoon number and the typhoon window's launcher.
#include "settings_page.h"

#include "entrance.h"
#include "program/pagebase/entrance_widgets.h"
#include "typhoon_choice.h"

#include "common/wait.h"
#include "core/settings.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "program/imagery/viewer.h"
#include "program/typhoon/typhoon.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>

namespace Ombrix {

void SettingsPage::ReloadTyphoonList() {
    if (!platform::files::presentExact(platform::programFolder(), kTyphoonListFile))
        return;
    // A list that is there but cannot be read keeps the items as they are.
    const std::optional<QStringList> lines =
        ReadTyphoonListLines(platform::inProgramFolder(QStringLiteral("\\") + kTyphoonListFile));
    if (!lines)
        return;
    Combo1->clear();
    Combo1->addItems(*lines);
    Combo1->setCurrentIndex(-1);
}

bool SettingsPage::SelectCurrentTyphoon() {
    const std::optional<long long> number = TyphoonNumberValue(settings::typhoonNumber());
    if (!number)
        return false;
    // A page closed meanwhile keeps its choice as it is.
    for (int i = 0; i < Combo1->count(); ++i)
        if (!common::yieldAlive(this))
            return true;
    QStringList items;
    for (int i = 0; i < Combo1->count(); ++i)
        items.append(Combo1->itemText(i));
    const int index = IndexOfTyphoon(items, *number);
    if (index >= 0)
        Combo1->setCurrentIndex(index);
    return true;
}

void SettingsPage::Combo1_Click() {
    if (window_.stopNumberMirror)
        window_.stopNumberMirror();
    Label61->setText(CleanTyphoonChoice(Combo1->currentText()));
    if (!storeChoice(settings::keys::Number, Label61->text())) {
        showStoredTyphoon();
        return;
    }
    // The tray's copy follows, so that nothing writes an older number back later.
    if (QLabel* tray = trayNumberLabel())
        tray->setText(Label61->text());
}

void SettingsPage::showStoredTyphoon() {
    const std::optional<long long> number = TyphoonNumberValue(settings::typhoonNumber());
    QStringList items;
    for (int i = 0; i < Combo1->count(); ++i)
        items.append(Combo1->itemText(i));
    const QSignalBlocker quiet(Combo1);
    Combo1->setCurrentIndex(number ? IndexOfTyphoon(items, *number) : -1);
}

void SettingsPage::Command3_Click() {
    ReloadTyphoonList();
}

void SettingsPage::L2_Click() {
    Typhoon::showWindow();
}

void SettingsPage::Image50_Click() {
    const bool translucent = window_.translucentViewer && window_.translucentViewer();
    ShowPictureInViewer(viewerFor(translucent), Image50->pixmap().toImage());
}

} // namespace Ombrix
