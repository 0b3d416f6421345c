/*
 * Builds the frameless, white, fixed-size splash: a picture, a status line and a 0 to 100 bar,
 * centred on the primary screen and draggable with the left button. One instance lives in a
 * function-local LoadOnce. eppWindow makes it on first call, unloadEpp deletes it, and eppLoaded
 * tells whether one exists now.
 */
#include "epp.h"

#include "resources.h"

#include "common/load_once.h"
#include "common/windows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>

namespace Ombrix {
namespace {

using common::twipsToPixels;

// A function-local static, so the holder is built on first use rather than at program start.
common::LoadOnce<epp>& splash() {
    static common::LoadOnce<epp> window;
    return window;
}

void centreOnScreen(QWidget* window) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace

epp::epp(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    initResources();
    setObjectName(QStringLiteral("epp"));
    setWindowTitle(QStringLiteral("Preparing entrance..."));
    setFixedSize(twipsToPixels(9375), twipsToPixels(7065));
    setStyleSheet(QStringLiteral("#epp { background: white; border: 1px solid #404040; }"));
    // A plain QWidget subclass paints the stylesheet's background and border only with this
    // attribute set.
    setAttribute(Qt::WA_StyledBackground);

    Picture1 = new QLabel(this);
    Picture1->setPixmap(QPixmap(QStringLiteral(":/shell/epp.png")));
    // Inset by one pixel on each side, so the picture leaves the one-pixel stylesheet border
    // visible.
    Picture1->setGeometry(1, 1, width() - 2, twipsToPixels(5400));
    Picture1->setScaledContents(true);

    Label3 = new QLabel(this);
    Label3->setTextFormat(Qt::PlainText);
    Label3->setGeometry(twipsToPixels(240), twipsToPixels(5760), width() - twipsToPixels(480), twipsToPixels(300));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(twipsToPixels(240), twipsToPixels(6240), width() - twipsToPixels(480),
                              twipsToPixels(255));
    centreOnScreen(this);
}

void epp::mousePressEvent(QMouseEvent* event) {
    Form_MouseDown(event);
}

void epp::Form_MouseDown(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        common::StartWindowDrag(this);
}

epp* eppWindow() {
    return splash().load();
}

void unloadEpp() {
    splash().unload();
}

bool eppLoaded() {
    return splash().isLoaded();
}

} // namespace Ombrix
