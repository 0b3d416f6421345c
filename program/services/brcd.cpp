/*
 * A fixed-size dialog with one status label, centred on the primary screen the first time a status
 * is set.
 */
#include "brcd.h"

#include "common/windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace Ombrix {

BRCD::BRCD(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("BRCD"));
    setWindowTitle(QStringLiteral("バグレポートデータベース"));
    setFixedSize(common::twipsToPixels(7665), common::twipsToPixels(1410));
    Label1 = new QLabel(QStringLiteral("ステータス"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    common::placeTwips(Label1, 240, 360, 7080, 375);
}

void BRCD::showStatus(const QString& status) {
    Label1->setText(status);
    // Centred only when first shown, so later statuses do not move it. The repaint paints the new
    // text at once, before the caller blocks.
    if (!isVisible()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
    }
    repaint();
}

} // namespace Ombrix
