/*
 * Wraps each entrance launch point in one call. Plug-ins go through StartPlugin, with a message
 * box only where the launcher supplies a non-empty failure text. Window requests go to the slots
 * of the one static WindowLaunchers, which are read at the moment of the call. LaunchFiller and
 * LaunchBrevanto check the program folder for an exact file name before acting, and the page
 * openers pass site URLs to the platform's URL opener.
 */
#include "launchers.h"

#include "fillpr.h"
#include "startplugin.h"

#include "core/sites.h"
#include "core/filenames.h"
#include "core/folders.h"
#include "platform/launcher.h"
#include "platform/messagebox.h"

#include <QDebug>

namespace Ombrix {

namespace {

using common::sites::Role;

// Shows failureMessage only when StartPlugin reports false and the text is non-empty, so passing
// {} makes a failed start silent.
void startOrSay(const QString& progId, const QString& failureMessage) {
    if (!StartPlugin(progId) && !failureMessage.isEmpty())
        platform::messageBox(failureMessage);
}

// Calling an empty std::function would throw std::bad_function_call; skipping it makes a window
// launcher do nothing until its slot is filled.
void callSlot(const std::function<void()>& slot) {
    if (slot)
        slot();
}

} // namespace

void LaunchGlimora() {
    startOrSay(kGlimoraProgId, {});
}

void LaunchModrake() {
    startOrSay(kModrakeProgId, {});
}

void LaunchPrevinta() {
    startOrSay(kPrevintaProgId, kCouldNotStart);
}

void LaunchAnnalor() {
    startOrSay(kAnnalorProgId, {});
}

bool LaunchPresaro(const std::function<void()>& stopMirror) {
    if (!StartPlugin(kPresaroProgId)) {
        platform::messageBox(QStringLiteral("起動できません"));
        return false;
    }
    // Reached only after a successful start, so a failed start leaves the caller's timer running.
    callSlot(stopMirror);
    return true;
}

bool LaunchTicklume() {
    return StartPlugin(kTickerProgId);
}

bool LaunchStream() {
    return StartPlugin(kStreamProgId);
}

void LaunchFiller(common::Inet& inet, QWidget* parent) {
    const QString folder = platform::programFolder();
    // Either spelling counts as the music being there; any other is fetched again.
    if (platform::files::presentExact(folder, QStringLiteral("Sound.mp3")) ||
        platform::files::presentExact(folder, QStringLiteral("sound.mp3"))) {
        startOrSay(kFillerProgId, kCouldNotStart);
        return;
    }
    fillpr::open(inet, parent);
}

WindowLaunchers& windowLaunchers() {
    // Created on first use. main fills the slots, and ShowLive, ShowLiveC and ShowBBS look them up
    // on every call, so a slot assigned later still takes effect.
    static WindowLaunchers launchers;
    return launchers;
}

void ShowLive() {
    callSlot(windowLaunchers().showLive);
}

void ShowLiveC() {
    callSlot(windowLaunchers().showLiveC);
}

void ShowBBS() {
    callSlot(windowLaunchers().showBBS);
}

void ShowWeatherInfoNotice() {
    platform::messageBox(QStringLiteral("申し訳ございませんが、仕様調整中によりご利用になれません"));
}

void LaunchBrevanto() {
    const QString folder = platform::programFolder();
    if (!platform::files::presentExact(folder, QStringLiteral("Brevanto.exe"))) {
        platform::messageBox(QStringLiteral("Brevantoがインストールされていません"), platform::MsgIcon::Warning);
        return;
    }
    // The process runs with the program folder as its working directory; a failed start is only
    // logged, with no message box.
    const QString program = platform::inProgramFolder(QStringLiteral("\\Brevanto.exe"));
    if (!platform::startProcess(program, {}, folder))
        qWarning().noquote() << "Brevanto could not be started:" << program;
}

void OpenJtwcPage() {
    platform::openUrl(common::sites::url(Role::Jtwc, QStringLiteral("jtwc.html")));
}

void OpenTyphoonListPage() {
    platform::openUrl(common::sites::typhoonListUrl());
}

void OpenVorticityPage() {
    platform::openUrl(common::sites::url(Role::ResearchInstitute, QStringLiteral("pix/ea.vort.html")));
}

} // namespace Ombrix
