// The entrance's launchers: which plug-in each starts and what it says when that fails,
// Brevanto, the window slots and the outside links.
#include "launchers_fixture.h"

#include "program/shell/launchers.h"

#include "core/settings.h"
#include "core/transfer.h"
#include "platform/testing/launcher.h"

#include <functional>

namespace {

using namespace launchers_testing;
using platform::MsgIcon;

struct PluginLauncher {
    const char* name;
    std::function<void()> launch;
    QString registeredProgId;
    QString failureMessage; // empty: the launcher says nothing
};

// mirrorStops must outlive the returned list: the Presaro row hands LaunchPresaro a callback that
// increments it, so a test counts how often that launcher calls back.
QList<PluginLauncher> pluginLaunchers(int* mirrorStops) {
    return {
        {"台風LED", [] { Ombrix::LaunchGlimora(); }, "Project1.LedClass", {}},
        {"Modrake Analyzer", [] { Ombrix::LaunchModrake(); }, "Project1.Modrake", {}},
        {"台風予想図支援", [] { Ombrix::LaunchPrevinta(); }, "Project1.Pronta", "起動できませんでした"},
        {"これまでの台風", [] { Ombrix::LaunchAnnalor(); }, "Project1.Annalorcls", {}},
        {"台風の自動検出", [mirrorStops] { Ombrix::LaunchPresaro([mirrorStops] { ++*mirrorStops; }); },
         "Project1.Presaro", "起動できません"},
        {"電光掲示板", [] { Ombrix::LaunchTicklume(); }, "Project1.BBS", {}},
        {"ストリーミング", [] { Ombrix::LaunchStream(); }, "Project1.streamcls", {}},
    };
}

TEST_F(LauncherTest, EachLauncherStartsItsPlugIn) {
    registerStandIns();
    int mirrorStops = 0;
    for (const PluginLauncher& launcher : pluginLaunchers(&mirrorStops)) {
        SCOPED_TRACE(launcher.name);
        // Cleared per launcher so that starts() holds only this launcher's start.
        qApp->setProperty("standInStarts", QStringList());
        launcher.launch();
        EXPECT_EQ(starts(), QStringList{launcher.registeredProgId});
    }
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_EQ(mirrorStops, 1); // the detection's start stops the typhoon-number mirror
    // These two also report success; each call here starts its plug-in once more.
    EXPECT_TRUE(Ombrix::LaunchTicklume());
    EXPECT_TRUE(Ombrix::LaunchStream());
}

// Only the rows with a failure message may show anything; a message from any other launcher fails
// the test.
TEST_F(LauncherTest, FailedStartsSayOnlyWhatEachLauncherSays) {
    // Nothing registered: every creation fails.
    int mirrorStops = 0;
    for (const PluginLauncher& launcher : pluginLaunchers(&mirrorStops)) {
        SCOPED_TRACE(launcher.name);
        messages.records.clear();
        launcher.launch();
        if (launcher.failureMessage.isEmpty()) {
            EXPECT_TRUE(messages.records.isEmpty());
        } else {
            ASSERT_EQ(messages.records.size(), 1);
            EXPECT_EQ(messages.records[0].text, launcher.failureMessage);
            EXPECT_EQ(messages.records[0].icon, MsgIcon::None);
            EXPECT_TRUE(messages.records[0].title.isEmpty()); // the program's default title
        }
    }
    EXPECT_TRUE(starts().isEmpty());
    // The callback runs only when the start succeeds, so a failed start leaves the mirror as it
    // was.
    EXPECT_EQ(mirrorStops, 0);
    // Called without a callback; each of these reports the failure by returning false.
    EXPECT_FALSE(Ombrix::LaunchPresaro());
    EXPECT_FALSE(Ombrix::LaunchTicklume());
    EXPECT_FALSE(Ombrix::LaunchStream());
}

// Music already present means no dialog: both "Sound.mp3" and "sound.mp3" count, and the filler is
// created straight away.
TEST_F(LauncherTest, FillerStartsAtOnceWhenItsMusicIsThere) {
    common::Inet inet;
    const auto launchWithMusicNamed = [&](const char* name) {
        // A fresh empty folder for each name, so exactly one music file, and no Sites.ini, is
        // there.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        ASSERT_TRUE(testing_support::writeBytes(folder.file(QStringLiteral("\\") + name), "ID3"));
        Ombrix::LaunchFiller(inet);
        EXPECT_EQ(Ombrix::fillpr::instance(), nullptr) << name;
    };
    for (const char* name : {"Sound.mp3", "sound.mp3"})
        launchWithMusicNamed(name); // nothing registered yet
    // One failure message per attempt, and still no dialog opened for either name.
    EXPECT_EQ(messages.texts(), (QStringList{"起動できませんでした", "起動できませんでした"}));

    registerStandIns();
    messages.records.clear();
    for (const char* name : {"Sound.mp3", "sound.mp3"})
        launchWithMusicNamed(name);
    EXPECT_EQ(starts(), (QStringList{"Project1.flr", "Project1.flr"}));
    EXPECT_TRUE(messages.records.isEmpty());
}

// Any other spelling, here lower case, upper case and a .lnk beside it, counts as absent.
TEST_F(LauncherTest, BrevantoStartsOnlyUnderItsExactName) {
    testing_support::Installed<platform::RecordingProcessLauncher> processes;

    // Wrong-named files accumulate over the loop, so the last call sees all three and still warns:
    // four warnings in all.
    Ombrix::LaunchBrevanto(); // absent
    for (const char* other : {"brevanto.exe", "BREVANTO.EXE", "Brevanto.exe.lnk"}) {
        ASSERT_TRUE(testing_support::writeBytes(folder.file(QStringLiteral("\\") + other), "x"));
        Ombrix::LaunchBrevanto();
    }
    EXPECT_TRUE(processes.starts.isEmpty());
    ASSERT_EQ(messages.records.size(), 4);
    for (const auto& message : messages.records) {
        EXPECT_EQ(message.text, "Brevantoがインストールされていません");
        EXPECT_EQ(message.icon, MsgIcon::Warning);
    }

    messages.records.clear();
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\Brevanto.exe"), "x"));
    Ombrix::LaunchBrevanto();
    EXPECT_TRUE(messages.records.isEmpty());
    ASSERT_EQ(processes.starts.size(), 1);
    // Started from the program folder under its full path, with no arguments.
    EXPECT_EQ(processes.starts[0].program, folder.file("\\Brevanto.exe"));
    EXPECT_TRUE(processes.starts[0].arguments.isEmpty());
}

TEST_F(LauncherTest, LinksOpenTheirPagesOnTheSitesOfTheTable) {
    testing_support::Installed<platform::RecordingUrlOpener> urls;
    urls.result = false; // what the browser answers is not examined
    Ombrix::OpenJtwcPage();
    Ombrix::OpenTyphoonListPage();
    Ombrix::OpenVorticityPage();
    ASSERT_EQ(WriteIniString("Sites", "jtwc", "https://jtwc.example.org/jtwc", folder.file("\\Sites.ini")), "1");
    ASSERT_EQ(WriteIniString("Sites", "institute", "http://wx.example.ac.jp/~lab/", folder.file("\\Sites.ini")), "1");
    Ombrix::OpenJtwcPage();
    Ombrix::OpenVorticityPage();

    // Five pages in call order; the typhoon list has no key written and is opened only once, on
    // its default site.
    EXPECT_EQ(urls.urls, (QStringList{"http://127.0.0.1:18931/jtwc/jtwc.html", "http://127.0.0.1:18931/typhoon/typ.htm",
                                      "http://127.0.0.1:18931/institute/pix/ea.vort.html",
                                      "https://jtwc.example.org/jtwc/jtwc.html",
                                      "http://wx.example.ac.jp/~lab/pix/ea.vort.html"}));
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(LauncherTest, WindowLaunchersCallTheirSlotsOnceSet) {
    Ombrix::ShowLive(); // no slot yet: nothing happens
    Ombrix::ShowLiveC();
    Ombrix::ShowBBS();

    QStringList shown;
    // The three slots are assigned in order Live, LiveC, BBS; each Show call runs its own slot
    // once.
    Ombrix::windowLaunchers() = {[&] { shown << "Live"; }, [&] { shown << "LiveC"; }, [&] { shown << "BBS"; }};
    Ombrix::ShowLive();
    Ombrix::ShowLiveC();
    Ombrix::ShowBBS();
    // Emptied again so that later tests start without slots.
    Ombrix::windowLaunchers() = {};
    EXPECT_EQ(shown, (QStringList{"Live", "LiveC", "BBS"}));

    // The notice asks nothing of the slots: it shows a message without an icon.
    Ombrix::ShowWeatherInfoNotice();
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, "申し訳ございませんが、仕様調整中によりご利用になれません");
    EXPECT_EQ(messages.records[0].icon, MsgIcon::None);
}

} // namespace
