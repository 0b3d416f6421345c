// Ombrix.exe: the start splash, then the tray window until the farewell.
#include "entrance.h"
#include "frmmain.h"
#include "launchers.h"
#include "start.h"
#include "startplugin.h"

#include "program/services/bbs.h"
#include "program/live/live_camera.h"
#include "program/live/live_radar.h"

#include "platform/mediaplayer.h"
#include "platform/tray.h"
#include "program/services/update_list.h"
#include "program/services/update_page.h"

#include "platform/qttexts.h"

#include <QApplication>
#include <QCheckBox>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ombrix"));
    // Only the farewell ends the program; closing the last window does not.
    QApplication::setQuitOnLastWindowClosed(false);
    // The users read Japanese: Qt's own dialogs (files, printing) speak it too.
    platform::loadQtJapaneseTexts();

    // Every hook of the program is filled here and nowhere else.
    platform::QtTrayIcon tray;
    std::unique_ptr<platform::MediaPlayer> greeting = platform::createMediaPlayer();
    std::unique_ptr<platform::MediaPlayer> farewell = platform::createMediaPlayer();
    Ombrix::EntranceAccess entrance;
    const Ombrix::frmMainParts trayParts{&tray, greeting.get(), farewell.get(), &entrance, Ombrix::StartPlugin};
    Ombrix::windowLaunchers() = {};
    // The live radar window takes the entrance's "半透明表示" as it stands when it loads.
    Ombrix::windowLaunchers().showLive = [] {
        Ombrix::ShowLiveWindow([] {
            const Ombrix::entrance* window = Ombrix::entranceWindow();
            return window && window->Check10->isChecked();
        });
    };
    Ombrix::windowLaunchers().showLiveC = Ombrix::ShowLiveCWindow;
    Ombrix::windowLaunchers().showBBS = Ombrix::ShowBBSWindow;

    std::unique_ptr<Ombrix::frmMain> trayWindow;
    auto loadMain = [&] {
        trayWindow = std::make_unique<Ombrix::frmMain>(trayParts);
        QObject::connect(
            trayWindow.get(), &Ombrix::frmMain::farewellFinished, &app, [] { QApplication::exit(0); },
            Qt::QueuedConnection);
        // The entrance reads and writes the typhoon number through the tray window's copy.
        Ombrix::setTrayNumberLabel(trayWindow->Label8);
        return trayWindow->Form_Load();
    };
    // The service release hands over to the updater: no unload handling, no farewell.
    Ombrix::updateHandOff() = {[&] {
                                   if (trayWindow)
                                       trayWindow->RemoveTrayIcon();
                               },
                               [] { std::_Exit(0); }};
    // The component update list reads the entrance's versions, referencing (loading) it.
    Ombrix::entranceComponentVersions() = [] {
        const Ombrix::entrance* window = Ombrix::entranceWindow();
        return window ? window->List5 : QStringList();
    };
    // Once closed the splash is gone for good: its window and picture go back to the system.
    auto* start = new Ombrix::Start(loadMain);
    start->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(
        start, &Ombrix::Start::finished, &app,
        [&](bool started) {
            if (!started) {
                trayWindow.reset();
                QApplication::exit(0);
            }
        },
        Qt::QueuedConnection);
    start->show();
    return app.exec();
}
