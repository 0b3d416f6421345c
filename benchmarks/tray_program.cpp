/*
 * Builds frmMain from this struct's tray icon, players, entrance access and plug-in start, then
 * runs its load; the destructor unloads the entrance and settles before clearing the tray number
 * label.
 */
#include "tray_program.h"

#include "program/shell/launchers.h"
#include "program/shell/startplugin.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace bench {

TrayProgram::TrayProgram() {
    const Ombrix::frmMainParts parts{&tray, greeting.get(), farewell.get(), &entrance, Ombrix::StartPlugin};
    // The window launchers are emptied before the window is built.
    Ombrix::windowLaunchers() = {};
    trayWindow = std::make_unique<Ombrix::frmMain>(parts);
    Ombrix::setTrayNumberLabel(trayWindow->Label8);
    loaded = trayWindow->Form_Load();
}

TrayProgram::~TrayProgram() {
    Ombrix::unloadEntrance();
    settle();
    Ombrix::setTrayNumberLabel(nullptr);
}

// Deferred deletions are flushed, the loop runs 50 ms, then deletions posted meanwhile are flushed
// again.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace bench
