/*
 * Builds the live camera window and keeps one of it at a time through a LoadOnce loader. load()
 * makes the window and runs Form_Load, which starts the one-minute timer and loads a picture at
 * once. Each tick and each menu choice end in loadCamera. loadCamera fetches the checked entry's
 * path from the live camera site and shows the picture with the time of the update. A cancel
 * requested during the load leaves the old picture. Closing stops the timer and makes the loader
 * forget the window.
 */
#include "live_camera.h"

#include "core/transfer.h"
#include "common/load_once.h"
#include "common/pictures.h"
#include "core/sites.h"
#include "common/windows.h"
#include "common/wait.h"
#include "core/clock.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace Ombrix {

namespace {

using common::placeTwips;

// Shared by loaded(), load(), the destructor and closeEvent; the second lambda runs Form_Load on
// each window the loader makes.
common::LoadOnce<LiveC>& loader() {
    static common::LoadOnce<LiveC> once(common::deletedOnClose<LiveC>(), [](LiveC& window) { window.Form_Load(); });
    return once;
}

} // namespace

LiveC::LiveC(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("LiveC"));
    setWindowTitle(QStringLiteral("ライブカメラ"));
    setFixedSize(common::twipsToPixels(kWidth), common::twipsToPixels(kHeight));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto* menuBar = new QMenuBar(this);
    Location = menuBar->addMenu(QStringLiteral("地域"));
    auto* group = new QActionGroup(this);
    // Each entry keeps its picture path in the action's data, so loadCamera needs no table. The
    // group is exclusive by default, so checking one entry unchecks the others.
    auto item = [&](const QString& caption, const QString& path, void (LiveC::*handler)()) {
        QAction* action = Location->addAction(caption);
        action->setCheckable(true);
        action->setData(path);
        group->addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    sapporo = item(QStringLiteral("北海道-札幌"), QStringLiteral("jpeg/xxx.jpeg"), &LiveC::sapporo_Click);
    chiba = item(QStringLiteral("千葉県"), QStringLiteral("seaside/licam1.jpg"), &LiveC::chiba_Click);
    osaka = item(QStringLiteral("大阪"), QStringLiteral("weather/images/mbs_tower.jpg"), &LiveC::osaka_Click);
    fukuoka = item(QStringLiteral("福岡"), QStringLiteral("webcam/cam1half.jpg"), &LiveC::fukuoka_Click);
    // Sapporo is the camera shown first; Timer1_Timer reloads whichever entry is checked.
    sapporo->setChecked(true);
    menuBar->setGeometry(0, 0, width(), menuBar->sizeHint().height());
    // The label and the picture are placed in twips below the menu bar's height.
    const int top = common::pixelsToTwips(menuBar->height());

    Label1 = new QLabel(QStringLiteral("更新時刻"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 0, top, kWidth, 255);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    placeTwips(Image1, 0, top + 255, 5895, 4215);

    // 60000 ms: one reload a minute.
    Timer1.setInterval(60000);
    common::connectTick(&Timer1, this, &LiveC::Timer1_Timer);
}

LiveC::~LiveC() {
    loader().forget(this);
}

LiveC* LiveC::loaded() {
    return loader().loaded();
}

LiveC* LiveC::load() {
    return loader().load();
}

// Loads at once after starting the timer, so the window is not left empty for the first minute.
void LiveC::Form_Load() {
    Timer1.start();
    Timer1_Timer();
}

void LiveC::Timer1_Timer() {
    for (QAction* item : {sapporo, chiba, osaka, fukuoka})
        if (item->isChecked())
            loadCamera(item);
}

void LiveC::sapporo_Click() {
    choose(sapporo);
}

void LiveC::chiba_Click() {
    choose(chiba);
}

void LiveC::osaka_Click() {
    choose(osaka);
}

void LiveC::fukuoka_Click() {
    choose(fukuoka);
}

void LiveC::choose(QAction* item) {
    // Sets the check mark even when choose is reached without a triggered action, and loads now
    // instead of waiting for the next tick.
    item->setChecked(true);
    loadCamera(item);
}

void LiveC::loadCamera(QAction* item) {
    const QImage picture =
        common::LoadPictureUrl(common::sites::url(common::sites::Role::LiveCamera, item->data().toString()), this);
    // After a cancel, picture_, the shown picture and the update time all stay as they were.
    if (common::cancelRequested(this))
        return;
    picture_ = picture;
    Image1->setPixmap(QPixmap::fromImage(picture_));
    // Example: a load at 14:05:09 shows 更新時刻 14時05分09秒.
    Label1->setText(QStringLiteral("更新時刻 ") + platform::clock().now().toString(QStringLiteral("HH時mm分ss秒")));
}

void LiveC::closeEvent(QCloseEvent* event) {
    // The timer stops before the loader lets go, so no tick reloads into the closing window.
    Timer1.stop();
    loader().forget(this);
    QWidget::closeEvent(event);
}

void ShowLiveCWindow() {
    LiveC* window = LiveC::load();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Ombrix
