// The entrance's typhoon choice: the list from the typhoon list file, the pick written as the
// typhoon number, the 2-second mirror of the tray's copy and the typhoon window's launcher.
#include "entrance.h"

#include "entrance_widgets.h"
#include "typhoon_choice.h"

#include "common/settings.h"
#include "common/sites.h"
#include "common/transfer.h"
#include "platform/filenames.h"
#include "platform/folders.h"
#include "program/typhoon/typhoon.h"

#include <QComboBox>
#include <QCoreApplication>

namespace Ombrix {

namespace {

bool writeTyphoonNumber(const QString& number) {
    return WriteIniString(QStringLiteral("Typhoon"), QStringLiteral("Number"), number, settings::typhoonIni()) ==
           QLatin1String("1");
}

} // namespace

void entrance::ReloadTyphoonList() {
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

bool entrance::SelectCurrentTyphoon() {
    const std::optional<long long> number = TyphoonNumberValue(settings::typhoonNumber());
    if (!number)
        return false;
    for (int i = 0; i < Combo1->count(); ++i)
        QCoreApplication::processEvents();
    QStringList items;
    for (int i = 0; i < Combo1->count(); ++i)
        items.append(Combo1->itemText(i));
    const int index = IndexOfTyphoon(items, *number);
    if (index >= 0)
        Combo1->setCurrentIndex(index);
    return true;
}

void entrance::Combo1_Click() {
    Timer9.stop();
    Label61->setText(CleanTyphoonChoice(Combo1->currentText()));
    if (!storeChoice("Typhoon", "Number", Label61->text())) {
        showStoredTyphoon();
        return;
    }
    // The tray's copy follows, so that nothing writes an older number back later.
    if (QLabel* tray = trayNumberLabel())
        tray->setText(Label61->text());
}

void entrance::showStoredTyphoon() {
    const std::optional<long long> number = TyphoonNumberValue(settings::typhoonNumber());
    QStringList items;
    for (int i = 0; i < Combo1->count(); ++i)
        items.append(Combo1->itemText(i));
    const QSignalBlocker quiet(Combo1);
    Combo1->setCurrentIndex(number ? IndexOfTyphoon(items, *number) : -1);
}

void entrance::Command3_Click() {
    ReloadTyphoonList();
}

void entrance::L2_Click() {
    Typhoon::showWindow();
}

void entrance::Timer9_Timer() {
    if (QLabel* tray = trayNumberLabel())
        writeTyphoonNumber(tray->text());
}

void entrance::Timer10_Timer() {
    const QString page = Inet1->OpenURL(common::sites::typhoonPageUrl(QStringLiteral("25")));
    if (!page.isEmpty()) {
        if (page.contains(QStringLiteral("発生")))
            Label89->setText(QStringLiteral("発生"));
        if (page.contains(QStringLiteral("から変わった 低気圧")) ||
            page.contains(QStringLiteral("から変わった 熱帯低気圧")))
            Label89->setText(QStringLiteral("死亡"));
    }
    Timer10.setInterval(60000);
}

} // namespace Ombrix
