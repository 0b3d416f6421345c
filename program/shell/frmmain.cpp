/*
 * Drives the hidden tray window. Form_Load takes the single-instance lock, puts the stored typhoon
 * number into the tray tip, plays the greeting, may start the ticker and starts the periodic
 * timers. Tray double clicks and right presses arrive through Form_MouseMove. The six menu actions
 * reach menu_Click by index, which shows entrance pages through EntranceHooks or starts the
 * farewell. The farewell ends once, on the player's end or on the watchdog, then hides the icon
 * and emits farewellFinished. The timers keep the clock labels, run due wallpaper renewals, the
 * collectors and the archiver.
 */
#include "frmmain.h"

#include "entrancehooks.h"
#include "menubitmap.h"
#include "resources.h"
#include "shell_logic.h"
#include "startplugin.h"

#include "common/pictures.h"
#include "common/wait.h"
#include "core/settings_keys.h"
#include "core/transfer.h"
#include "program/imagery/collectors.h"
#include "program/imagery/wallpaper_updater.h"
#include "core/clock.h"
#include "core/folders.h"
#include "platform/mediaplayer.h"
#include "platform/messagebox.h"
#include "platform/tray.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace Ombrix {
namespace {

// Captions of the six menu items in order; menu_Click switches on the same indices 0 to 5.
const QStringList kMenuCaptions = {QStringLiteral("エントランス"), QStringLiteral("電光掲示板"),
                                   QStringLiteral("気象画像"),     QStringLiteral("設定"),
                                   QStringLiteral("バージョン"),   QStringLiteral("終了")};

// The pictures of the menu items: the first item has its own.
QPixmap picIcon(int index) {
    return QPixmap::fromImage(common::OwnPngPicture(index == 0 ? QStringLiteral(":/shell/menu_first.png")
                                                               : QStringLiteral(":/shell/menu_item.png")));
}

} // namespace

frmMain::frmMain(const frmMainParts& parts, QWidget* parent) : QWidget(parent), parts_(parts) {
    initResources();
    setObjectName(QStringLiteral("frmMain"));
    // Stored as raw rows: the icon is asked for before the tray icon appears.
    setWindowIcon(QIcon(
        QPixmap::fromImage(rawPicture(QStringLiteral(":/shell/tray.argb32"), QImage::Format_ARGB32_Premultiplied))));
    // An empty startPlugin falls back to StartPlugin, so later calls can invoke it without
    // checking.
    if (!parts_.startPlugin)
        parts_.startPlugin = StartPlugin;

    Label8 = new QLabel(this);
    Label8->setTextFormat(Qt::PlainText);
    Label8->hide();

    // These hidden labels only hold data for the timers; PlainText keeps stored or fetched text
    // from being read as rich text.
    for (QLabel** label : {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7}) {
        *label = new QLabel(this);
        (*label)->setTextFormat(Qt::PlainText);
        (*label)->hide();
    }
    Picture1 = new QLabel(this);
    Picture1->hide();
    Combo1 = new QComboBox(this);
    Combo1->hide();
    Inet1 = new common::Inet(this);

    // Intervals are in milliseconds. Only Timer5 is connected here; startTimerWork wires the
    // others.
    Timer1.setInterval(500);
    Timer2.setInterval(500);
    Timer3.setInterval(1000);
    Timer4.setInterval(500);
    Timer5.setInterval(3000);
    Timer6.setInterval(60000);
    Timer7.setInterval(2000);
    common::connectTick(&Timer5, this, &frmMain::Timer5_Timer);
    // Single shot: if the farewell player never reports the end, the handler still runs once,
    // after 10 seconds.
    FarewellWatchdog.setSingleShot(true);
    FarewellWatchdog.setInterval(kFarewellWatchdogMs);
    common::connectTick(&FarewellWatchdog, this, &frmMain::MediaPlayer2_PlaybackEnded);

    buildMenu();
    // StatusNotifier hosts open the menu themselves and know no other way to reach it.
    parts_.tray->setContextMenu(menuOperation_);
    connect(parts_.MediaPlayer2, &platform::MediaPlayer::playbackEnded, this, &frmMain::MediaPlayer2_PlaybackEnded);
    // The tray's signals are turned into the message codes of Form_MouseMove, so tray events and
    // direct calls take one path.
    connect(parts_.tray, &platform::TrayIcon::doubleClicked, this, [this] { Form_MouseMove(WM_LBUTTONDBLCLK); });
    connect(parts_.tray, &platform::TrayIcon::rightPressed, this,
            [this](const QPoint& at) { Form_MouseMove(WM_RBUTTONDOWN, at); });
}

frmMain::~frmMain() {
    // The menu is a top-level widget of its own; its style must outlive it.
    delete menuOperation_;
}

void frmMain::buildMenu() {
    // The style is owned here, apart from the menu, because QMenu::setStyle does not take
    // ownership of it.
    menuStyle_ = std::make_unique<BitmapMenuStyle>();
    menuOperation_ = new QMenu(QStringLiteral("操作"));
    menuOperation_->setStyle(menuStyle_.get());
    for (int i = 0; i < int(menu_.size()); ++i) {
        menu_[size_t(i)] = menuOperation_->addAction(kMenuCaptions.at(i));
        // i is captured by value, so each action reports its own index.
        connect(menu_[size_t(i)], &QAction::triggered, this, [this, i] { menu_Click(i); });
    }
    menu1 = menuOperation_->addAction(QStringLiteral("調査"));
    menu1->setVisible(false);
}

bool frmMain::Form_Load() {
    EntranceShowCount = 0;

    instance_ = std::make_unique<platform::SingleInstance>(QString::fromLatin1(kSingleInstanceName));
    // A lock that cannot be made at all (no runtime folder) does not keep the user out.
    if (instance_->acquire() == platform::SingleInstance::Result::AlreadyRunning) {
        platform::messageBox(QStringLiteral("既に起動しています"), platform::MsgIcon::Warning,
                             QStringLiteral("エラー"));
        return false;
    }

    // The stored typhoon number; the tray tip below is built from it.
    Label8->setText(settings::read(settings::keys::Number));

    // GreetingSoundAt picks the greeting file from the current time.
    parts_.MediaPlayer1->open(platform::inProgramFolder(GreetingSoundAt(platform::clock().now())));

    parts_.tray->setIcon(windowIcon());
    parts_.tray->setToolTip(TrayTip(Label8->text()));
    parts_.tray->show();

    // Minimised and hidden: Form_MouseMove ignores the tray whenever this window is visible.
    setWindowState(windowState() | Qt::WindowMinimized);
    hide();

    if (settings::isOn(settings::keys::BBSShow))
        parts_.startPlugin(kTickerProgId); // no message of its own when it fails

    for (int i = 0; i < int(menu_.size()); ++i)
        SetMenuItemBitmap(menuOperation_, i, picIcon(i), menu_[size_t(i)]->text());

    startTimerWork();
    Timer5.start();
    return true;
}

void frmMain::Form_MouseMove(int message, const QPoint& globalPos) {
    if (isVisible())
        return;
    if (message == WM_LBUTTONDBLCLK)
        beginFarewell();
    else if (message == WM_RBUTTONDOWN && !menuOperation_->isVisible())
        menuOperation_->popup(globalPos); // an XEmbed tray may have opened it already
}

void frmMain::menu_Click(int index) {
    switch (index) {
    // With Memory on, the splash and the first load happen only on the first use. Later uses bring
    // the window up only when it is missing, hidden or minimised. With Memory off, the splash
    // shows whenever the entrance is not loaded, and the entrance is always brought up.
    case 0: {
        if (settings::isOn(settings::keys::Memory)) {
            // First click: the count is 0, so the splash shows, the entrance loads and the count
            // becomes 1. The window is then visible, so the second bringUpEntrance is skipped.
            if (EntranceShowCount == 0) {
                parts_.entrance->showEpp();
                bringUpEntrance();
                ++EntranceShowCount;
            }
            const QWidget* entrance = parts_.entrance->window();
            if (!entrance || !entrance->isVisible() || entrance->isMinimized())
                bringUpEntrance();
        } else {
            if (!parts_.entrance->isLoaded())
                parts_.entrance->showEpp();
            bringUpEntrance();
        }
        break;
    }
    case 1:
        parts_.startPlugin(kTickerProgId);
        // Stored as on, so the next Form_Load starts the ticker again.
        settings::write(settings::keys::BBSShow, QStringLiteral("1"));
        break;
    case 2:
        showEntrancePage(2);
        break;
    case 3:
        showEntrancePage(1);
        parts_.entrance->reloadTyphoonList();
        break;
    case 4:
        showEntrancePage(4);
        break;
    case 5:
        beginFarewell();
        break;
    default:
        break;
    }
}

QWidget* frmMain::bringUpEntrance() {
    QWidget* entrance = parts_.entrance->show();
    if (entrance) {
        // Only the minimised bit is cleared, so a maximised state survives.
        entrance->setWindowState(entrance->windowState() & ~Qt::WindowMinimized);
        entrance->show();
        entrance->raise();
        entrance->activateWindow();
    }
    return entrance;
}

void frmMain::showEntrancePage(int page) {
    bringUpEntrance();
    parts_.entrance->showOnlyPage(page);
}

void frmMain::beginFarewell() {
    // 終了 and a double click together still say goodbye once.
    if (leaving_)
        return;
    leaving_ = true;
    // The watchdog starts before the player opens, so a player that fails to open still ends the
    // farewell after kFarewellWatchdogMs.
    FarewellWatchdog.start();
    parts_.MediaPlayer2->open(platform::inProgramFolder(kFarewellSound));
}

void frmMain::MediaPlayer2_PlaybackEnded() {
    // Runs once per farewell, on whichever comes first, the player's end or the watchdog. A
    // playback end before leaving is ignored.
    if (!leaving_ || ended_)
        return;
    ended_ = true;
    FarewellWatchdog.stop();
    RemoveTrayIcon();
    Q_EMIT farewellFinished();
}

void frmMain::RemoveTrayIcon() {
    parts_.tray->hide();
}

void frmMain::Timer5_Timer() {
    // Runs once, three seconds after Form_Load starts it, and the timer stays stopped afterwards.
    RemoveUpdatePackage(platform::programFolder());
    Timer5.stop();
    Timer5.setInterval(0);
}

} // namespace Ombrix

namespace Ombrix {

void frmMain::startTimerWork() {
    // The archiver's one tick in minute 00:00 must not drift past it over a day.
    Timer6.setTimerType(Qt::PreciseTimer);
    common::connectTick(&Timer1, this, &frmMain::Timer1_Timer);
    common::connectTick(&Timer3, this, &frmMain::Timer3_Timer);
    common::connectTick(&Timer2, this, &frmMain::Timer2_Timer);
    common::connectTick(&Timer4, this, &frmMain::Timer4_Timer);
    common::connectTick(&Timer6, this, &frmMain::Timer6_Timer);
    for (QTimer* timer : {&Timer1, &Timer3, &Timer2, &Timer4, &Timer6, &Timer7})
        timer->start();
}

void frmMain::Timer1_Timer() {
    Label1->setText(LongTimeText(platform::clock().now()));
}

void frmMain::Timer3_Timer() {
    Label2->setText(MinutesSecondsText(platform::clock().now()));
}

void frmMain::Timer2_Timer() {
    Label6->setText(settings::read(settings::keys::UpdateGet));
    Label4->setText(settings::read(settings::keys::ImageData));
    Label3->setText(settings::read(settings::keys::UpdateTime));
    EnsureProgramSubfolder(QStringLiteral("\\temp"));
    // When Get is "1", the scheduler is off, but the temp subfolder is still ensured first.
    if (Label6->text() == u"1")
        return;
    // The clock labels come from the last ticks of Timer1 and Timer3, so they can be up to 500 ms
    // or a second old when compared.
    const std::optional<Renewal> due = DueRenewal(Label4->text(), Label3->text(), Label1->text(), Label2->text());
    if (!due)
        return;
    QImage picture;
    // RunRenewal fills picture, and Picture1 then shows it at its natural size.
    RunRenewal(*due, *Inet1, picture, ComboStyle(Combo1->currentIndex()));
    Picture1->setPixmap(QPixmap::fromImage(picture));
    Picture1->adjustSize();
}

void frmMain::Timer4_Timer() {
    // A frame of zero means nothing new, and Label5 keeps its last number.
    if (const int frame = CollectorTick(platform::clock().now(), *Inet1))
        Label5->setText(QString::number(frame));
}

void frmMain::Timer6_Timer() {
    const ArchiveResult archived = ArchiverTick(
        platform::clock().now(), [this] { return parts_.entrance ? parts_.entrance->Inet1() : nullptr; }, *Inet1);
    if (!archived.newCount.isEmpty()) {
        Label7->setText(archived.newCount);
        Label7->setText(archived.number);
    }
}

} // namespace Ombrix
