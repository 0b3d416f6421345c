// Every launcher of the left bar and every link of the entrance, clicked on the shown window:
// which plug-in, program, window or page each starts, and what it says.
#include "entrance_fixture.h"

#include "program/imagery/weather_images_page.h"
#include "program/shell/links_page.h"
#include "program/shell/settings_page.h"

#include "program/pagebase/entrance_widgets.h"
#include "program/shell/fillpr.h"
#include "program/shell/launchers.h"

#include "core/sites.h"
#include "core/folders.h"
#include "platform/launcher.h"
#include "platform/testing/launcher.h"
#include "tests/support/installed.h"
#include "platform/pluginhost.h"

#include <QTest>

#include <functional>

using namespace Ombrix;
using common::sites::Role;
using entrance_testing::EntranceTest;
using platform::MsgIcon;

namespace {

class LeftBarTest : public EntranceTest {
protected:
    void SetUp() override {
        EntranceTest::SetUp();
        set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
        // The launchers are called in this order, so each lambda records under the name tested as
        // "window Live", "window LiveC" and "window BBS".
        windowLaunchers() = {[this] { windowsShown << QStringLiteral("Live"); },
                             [this] { windowsShown << QStringLiteral("LiveC"); },
                             [this] { windowsShown << QStringLiteral("BBS"); }};
    }
    void TearDown() override {
        if (fillpr* dialog = fillpr::instance())
            dialog->close();
        // Reset so that no later test calls a lambda holding this destroyed fixture.
        windowLaunchers() = {};
        EntranceTest::TearDown();
    }

    // What one click set going, cleared before each click.
    void clear() {
        qApp->setProperty("standInStarts", QStringList());
        urls.urls.clear();
        processes.starts.clear();
        messages.records.clear();
        windowsShown.clear();
        // Closing the fillpr dialog and flushing deferred deletions makes fillpr::instance() null
        // before the click, so a dialog seen afterwards came from that click.
        if (fillpr* dialog = fillpr::instance())
            dialog->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList pluginStarts() { return qApp->property("standInStarts").toStringList(); }

    testing_support::Installed<platform::RecordingUrlOpener> urls;
    testing_support::Installed<platform::RecordingProcessLauncher> processes;
    QStringList windowsShown;
};

enum class Folder { Bare, Brevanto, LowerCaseBrevanto, Music };

struct ClickCase {
    const char* name;
    std::function<common::ClickLabel*(entrance&)> label;
    int tab;         // the tab that shows the label's page first; -1: the left bar is always there
    Folder folder;   // what lies in the program folder
    bool registered; // whether the plug-ins are registered
    // Written in the order the test gathers them: plug-ins, windows, programs, pages, the fillpr
    // dialog, then messages. The comparison at the end depends on that order.
    QStringList effects;
};

TEST_F(LeftBarTest, EachLabelStartsWhatItNames) {
    const QString noBrevanto = QStringLiteral("message Warning Brevantoがインストールされていません");
    const QString notStarted = QStringLiteral("message None 起動できませんでした");
    // Builds the expected address from the site role and path, e.g. Role::Jtwc with "jtwc.html".
    const auto page = [](Role role, const char* path) {
        return QStringLiteral("page ") + common::sites::url(role, path);
    };
    const QList<ClickCase> cases = {
        {"台風LED", [](entrance& e) { return e.Label89; }, -1, Folder::Bare, true, {"plug-in Project1.LedClass"}},
        {"台風LED, not registered: silent", [](entrance& e) { return e.Label89; }, -1, Folder::Bare, false, {}},
        {"ライブレーダ", [](entrance& e) { return e.Label10; }, -1, Folder::Bare, true, {"window Live"}},
        {"Brevanto", [](entrance& e) { return e.Label94; }, -1, Folder::Brevanto, true, {"program Brevanto.exe"}},
        {"Brevanto absent", [](entrance& e) { return e.Label94; }, -1, Folder::Bare, true, {noBrevanto}},
        {"Brevanto under another case",
         [](entrance& e) { return e.Label94; },
         -1,
         Folder::LowerCaseBrevanto,
         true,
         {noBrevanto}},
        {"Galewick with its music",
         [](entrance& e) { return e.Label16; },
         -1,
         Folder::Music,
         true,
         {"plug-in Project1.flr"}},
        {"Galewick with its music, not registered",
         [](entrance& e) { return e.Label16; },
         -1,
         Folder::Music,
         false,
         {notStarted}},
        {"Galewick without its music prepares it first",
         [](entrance& e) { return e.Label16; },
         -1,
         Folder::Bare,
         true,
         {"dialog fillpr"}},
        {"台風予想図支援", [](entrance& e) { return e.Label30; }, -1, Folder::Bare, true, {"plug-in Project1.Pronta"}},
        {"台風予想図支援, not registered",
         [](entrance& e) { return e.Label30; },
         -1,
         Folder::Bare,
         false,
         {notStarted}},
        {"ライブカメラ", [](entrance& e) { return e.Label32; }, -1, Folder::Bare, true, {"window LiveC"}},
        {"天気情報",
         [](entrance& e) { return e.Label43; },
         -1,
         Folder::Bare,
         true,
         {"message None 申し訳ございませんが、仕様調整中によりご利用になれません"}},
        {"Modrake Analyzer",
         [](entrance& e) { return e.Label47; },
         -1,
         Folder::Bare,
         true,
         {"plug-in Project1.Modrake"}},
        {"Modrake Analyzer, not registered: silent",
         [](entrance& e) { return e.Label47; },
         -1,
         Folder::Bare,
         false,
         {}},
        {"米軍台風情報",
         [](entrance& e) { return e.linksPage->Label37; },
         6,
         Folder::Bare,
         true,
         {page(Role::Jtwc, "jtwc.html")}},
        {"IMOC 台風情報",
         [](entrance& e) { return e.linksPage->Label34; },
         6,
         Folder::Bare,
         true,
         {page(Role::TyphoonInfo, "typ.htm")}},
        {"エラー情報",
         [](entrance& e) { return e.weatherImagesPage->Label38; },
         3,
         Folder::Bare,
         true,
         {page(Role::ResearchInstitute, "pix/ea.vort.html")}},
    };

    entrance* e = load();
    // The window is shown so labels report isVisible() and take real mouse clicks.
    e->show();
    const QString programFolder = platform::programFolder();
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All three marker files are removed on each case, so a file left by the previous case
        // cannot change the result.
        for (const char* name : {"Brevanto.exe", "brevanto.exe", "Sound.mp3"})
            QFile::remove(programFolder + QLatin1Char('/') + QLatin1String(name));
        // LowerCaseBrevanto puts "brevanto.exe" in the folder, and its case expects the
        // not-installed warning, so the file name is matched with its case.
        const char* file = c.folder == Folder::Brevanto            ? "Brevanto.exe"
                           : c.folder == Folder::LowerCaseBrevanto ? "brevanto.exe"
                           : c.folder == Folder::Music             ? "Sound.mp3"
                                                                   : nullptr;
        if (file) {
            ASSERT_TRUE(testing_support::writeBytes(programFolder + QLatin1Char('/') + QLatin1String(file), "x"));
        }
        // Registration is set on each case because cases with and without plug-ins alternate.
        if (c.registered)
            ASSERT_TRUE(platform::plugins::registerServer(QStringLiteral(STAND_IN_PLUGINS)));
        else
            ASSERT_TRUE(platform::plugins::unregisterServer(QStringLiteral(STAND_IN_PLUGINS)));
        // The tab is clicked before clear(), so whatever the tab itself starts is not counted as
        // the label's effect.
        if (c.tab >= 0)
            QTest::mouseClick(e->Label1.value(c.tab), Qt::LeftButton);
        clear();

        common::ClickLabel* label = c.label(*e);
        // The label must be on the page now showing. A hidden label would not take the click.
        ASSERT_TRUE(label->isVisible());
        QTest::mouseClick(label, Qt::LeftButton);

        QStringList effects;
        for (const QString& progId : pluginStarts())
            effects << QStringLiteral("plug-in ") + progId;
        for (const QString& window : windowsShown)
            effects << QStringLiteral("window ") + window;
        for (const auto& start : processes.starts) {
            // Every program is started without arguments. Its path is compared relative to the
            // program folder, e.g. "Brevanto.exe".
            EXPECT_TRUE(start.arguments.isEmpty());
            effects << QStringLiteral("program ") + QDir(programFolder).relativeFilePath(start.program);
        }
        for (const QString& url : urls.urls)
            effects << QStringLiteral("page ") + url;
        if (fillpr::instance())
            effects << QStringLiteral("dialog fillpr");
        for (const auto& m : messages.records) {
            EXPECT_TRUE(m.title.isEmpty()); // the program's default title
            effects << QStringLiteral("message %1 %2").arg(platform::iconName(m.icon), m.text);
        }
        // The lists must match in order and length, so an extra effect fails the case as surely as
        // a missing one.
        EXPECT_EQ(effects, c.effects);
    }
}

} // namespace
