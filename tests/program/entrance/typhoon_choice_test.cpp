// The typhoon choice in the entrance: the list, the preselection, a pick written as the number
// and the 2-second mirror of the tray's copy.
#include "entrance_fixture.h"

#include "platform/pluginhost.h"
#include "program/typhoon/typhoon.h"
#include "program/typhoon/typhoon_page.h"
#include "tests/support/sample_sites.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <optional>

using namespace Ombrix;
using entrance_testing::EntranceTest;

namespace {

// Fixture whose entrances start with a chosen typhoon number in the "Typhoon"/"Number" setting, so
// the settings page's Combo1 and its preselection can be checked right after start-up.
class TyphoonChoiceTest : public EntranceTest {
protected:
    // The setting is written before load(), so the entrance already sees the number while it
    // starts up and fills its list.
    entrance* loadWith(const QString& number) {
        set(QStringLiteral("Typhoon"), QStringLiteral("Number"), number);
        return load();
    }
    // The index is set first and Combo1_Click is then called directly, so the handler reads the
    // item the test chose without depending on any signal connection.
    void pick(entrance* e, int index) {
        e->settingsPage->Combo1->setCurrentIndex(index);
        e->settingsPage->Combo1_Click();
    }
};

// The list here holds the single item 台風16号, so count is 1 in every case. "16" and " 16 " select
// it, so blanks around the stored number are ignored. "1", "6" and "5" select nothing, because a
// part of 16 does not count as a match.
TEST_F(TyphoonChoiceTest, APreselectionOnlyOfTheSameNumber) {
    const struct {
        const char* number;
        int selected;
    } cases[] = {{"16", 0}, {"1", -1}, {"6", -1}, {"5", -1}, {" 16 ", 0}};
    for (const auto& c : cases) {
        entrance* e = loadWith(QString::fromLatin1(c.number));
        ASSERT_EQ(e->settingsPage->Combo1->count(), 1);
        EXPECT_EQ(e->settingsPage->Combo1->currentIndex(), c.selected) << c.number;
        // No case may end with the splash at the error-handling message at 100, so an unmatched
        // number is not treated as a load error.
        EXPECT_NE(splash.last(), QStringLiteral("エラーを処理中です...|100")) << c.number;
        delete e;
        // The splash is emptied so that the next case's check sees only what its own load showed.
        splash.clear();
    }
}

// The list holds both 台風 1 号 and 台風 11 号. Number 1 must pick the first and must not take 11 as a
// match.
TEST_F(TyphoonChoiceTest, OneIsNotEleven) {
    entrance* e = loadWith(QStringLiteral("1"));
    writeLines(QStringLiteral("Ombrixlist.lst"), {QStringLiteral("台風 1 号 発生"), QStringLiteral("台風 11 号")});
    // Reloading leaves nothing selected even though item 0 is typhoon 1. The preselection comes
    // only from SelectCurrentTyphoon.
    e->settingsPage->ReloadTyphoonList();
    EXPECT_EQ(e->settingsPage->Combo1->currentIndex(), -1);
    ASSERT_TRUE(e->settingsPage->SelectCurrentTyphoon());
    EXPECT_EQ(e->settingsPage->Combo1->currentText(), QStringLiteral("台風 1 号 発生"));
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("2"));
    // Number 2 matches neither item, yet the call still reports true and item 0 stays selected.
    ASSERT_TRUE(e->settingsPage->SelectCurrentTyphoon());
    EXPECT_EQ(e->settingsPage->Combo1->currentIndex(), 0);
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QString());
    // With an empty number the call reports false.
    EXPECT_FALSE(e->settingsPage->SelectCurrentTyphoon());
}

// Only a list named "Ombrixlist.lst" with exactly that capital is read. The lowercase file is
// ignored, and the item loaded at start-up stays.
TEST_F(TyphoonChoiceTest, ReloadReadsTheListByItsExactName) {
    entrance* e = loadWith(QStringLiteral("16"));
    writeLines(QStringLiteral("ombrixlist.lst"), {QStringLiteral("台風 3 号")});
    e->settingsPage->Command3_Click();
    EXPECT_EQ(e->settingsPage->Combo1->count(), 1);
    EXPECT_EQ(e->settingsPage->Combo1->itemText(0), QStringLiteral("台風16号"));

    // The lowercase file is removed first, so the file written next really carries the capital
    // name, even where the file system ignores case.
    QFile::remove(path(QStringLiteral("ombrixlist.lst")));
    writeLines(QStringLiteral("Ombrixlist.lst"), {QStringLiteral("台風 3 号"), QStringLiteral("台風 7 号 消滅")});
    e->settingsPage->Command3_Click();
    EXPECT_EQ(e->settingsPage->Combo1->count(), 2);
    EXPECT_EQ(e->settingsPage->Combo1->itemText(1), QStringLiteral("台風 7 号 消滅"));
    // Number 16 is in neither item, so the reload selects nothing.
    EXPECT_EQ(e->settingsPage->Combo1->currentIndex(), -1);

    // An empty list file empties the combo instead of keeping the previous items.
    writeFile(QStringLiteral("Ombrixlist.lst"), QByteArray());
    e->settingsPage->Command3_Click();
    EXPECT_EQ(e->settingsPage->Combo1->count(), 0);
}

TEST_F(TyphoonChoiceTest, APickWritesTheNumberAndStopsTheMirror) {
    entrance* e = loadWith(QStringLiteral("16"));
    writeLines(QStringLiteral("Ombrixlist.lst"), {QStringLiteral("台風 12 号 発生"), QStringLiteral("台風　第 5号")});
    e->settingsPage->ReloadTyphoonList();
    ASSERT_TRUE(e->Timer9.isActive());
    pick(e, 0);
    EXPECT_FALSE(e->Timer9.isActive());
    // One pick updates three places: Label61, the stored setting, and the tray's copy.
    EXPECT_EQ(e->settingsPage->Label61->text(), QStringLiteral("12"));
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("12"));
    EXPECT_EQ(trayNumber.text(), QStringLiteral("12"));
    pick(e, 1);
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("5"));
}

// Each Timer9 tick copies the tray's number into the setting, so a tray showing 9 leaves 9 stored.
// After load, Timer9 runs and Timer10 does not.
TEST_F(TyphoonChoiceTest, TheMirrorWritesTheTraysCopy) {
    entrance* e = loadWith(QStringLiteral("16"));
    EXPECT_TRUE(e->Timer9.isActive());
    EXPECT_FALSE(e->Timer10.isActive()) << "nothing enables the watch on typhoon 25";
    trayNumber.setText(QStringLiteral("9"));
    e->Timer9_Timer();
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("9"));
}

// The mirror is stopped while the setting changes from 16 to 21. Opening the settings tab must
// first push the setting into the tray and only then restart the mirror. Otherwise the next tick
// would copy the tray's stale 16 back over 21.
TEST_F(TyphoonChoiceTest, TheSettingsTabTakesUpANumberWrittenWhileTheMirrorWasOff) {
    entrance* e = loadWith(QStringLiteral("16"));
    trayNumber.setText(QStringLiteral("16"));
    e->Timer9.stop();                                                               // as after starting the detection
    set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("21")); // the detection's pick
    e->Label1_Click(1);
    EXPECT_TRUE(e->Timer9.isActive());
    EXPECT_EQ(trayNumber.text(), QStringLiteral("21"));
    e->Timer9_Timer();
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("21"));
}

// The whole road against the sample sites: the entrance starts the detection plug-in, which
// writes the typhoon list; the entrance reads it, the user picks, and the typhoon window shows
// that typhoon's page stripped.
TEST_F(TyphoonChoiceTest, TheRoadOfOneTyphoon) {
    // The sample sites are served for the program folder. The test stops if they failed to start.
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    // The plug-in from PRESARO_DLL is registered before Command2, whose click starts the detection
    // through it.
    ASSERT_TRUE(platform::plugins::registerServer(QStringLiteral(PRESARO_DLL)));
    entrance* e = loadWith(QStringLiteral("16"));
    // Opening the settings tab is what starts the mirror checked next.
    e->Label1_Click(1);
    ASSERT_TRUE(e->Timer9.isActive());

    // The click is emitted as a signal, so the handler runs through its real connection.
    Q_EMIT e->settingsPage->Command2->clicked();
    EXPECT_FALSE(e->Timer9.isActive()) << "starting the detection stops the mirror";
    QWidget* presaro = nullptr;
    // The plug-in's window is found among the visible top-level widgets by its object name
    // "Ombrix".
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("Ombrix") && w->isVisible())
            presaro = w;
    ASSERT_TRUE(presaro);
    // The plug-in's own label type is not ours to name: its signal is reached by name.
    ASSERT_TRUE(QMetaObject::invokeMethod(presaro->findChild<QLabel*>(QStringLiteral("Command1")), "clicked"));
    EXPECT_TRUE(messages.records.isEmpty());

    // Reloading reads the list the plug-in wrote, in its order, with the markers 消滅 and 発生 kept in
    // the text.
    Q_EMIT e->settingsPage->Command3->clicked();
    QStringList items;
    for (int i = 0; i < e->settingsPage->Combo1->count(); ++i)
        items << e->settingsPage->Combo1->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("台風 3 号"), QStringLiteral("台風 5 号 消滅"),
                                  QStringLiteral("台風 11 号 発生"), QStringLiteral("台風 12 号 発生"),
                                  QStringLiteral("台風 21 号"), QStringLiteral("台風 22 号")}));
    // Item 3 is "台風 12 号 発生", so the stored number becomes 12.
    pick(e, 3);
    EXPECT_EQ(get(QStringLiteral("Typhoon"), QStringLiteral("Number")), QStringLiteral("12"));

    Q_EMIT e->settingsPage->L2->clicked();
    // L2's click opens the typhoon window. Typhoon::loaded returns it, and Timer2_Timer is then
    // called directly to load the page.
    Typhoon* typhoon = Typhoon::loaded();
    ASSERT_TRUE(typhoon);
    typhoon->Timer2_Timer();
    QString expected = StripTyphoonPageText(
        testing_support::SampleSites::pageText(QStringLiteral("typhoon/typ/typ_12.htm")), QStringLiteral("12"));
    // The window's text has LF line ends, so the expected text's CR LF pairs are turned into LF
    // before comparing.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(typhoon->text(), expected);
    EXPECT_TRUE(typhoon->text().contains(QStringLiteral("西北西へ毎時20km～25kmで進んでいます。")));

    typhoon->close();
    presaro->close();
    // Both windows are closed and deferred deletes are delivered, so neither window outlives the
    // test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The dormant watch on typhoon 25, should anything enable it: the later marker wins, and an
// empty or missing page changes nothing.
TEST_F(TyphoonChoiceTest, TheDormantWatchMarksItsLauncher) {
    // An empty web folder with only typhoon/typ in it, so each case alone decides whether
    // typ_25.htm exists and what it says.
    QTemporaryDir www;
    ASSERT_TRUE(QDir().mkpath(www.filePath(QStringLiteral("typhoon/typ"))));
    testing_support::SampleSitesOptions options;
    options.wwwFolder = www.path();
    testing_support::SampleSites sites(folder.path(), options);
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    entrance* e = loadWith(QStringLiteral("16"));
    const QString page = www.filePath(QStringLiteral("typhoon/typ/typ_25.htm"));

    const struct {
        const char* name;
        std::optional<QString> page; // nullopt: the site has no such page
        QString caption;
    } cases[] = {
        {"no page", std::nullopt, QStringLiteral("台風LED")},
        {"an empty page", QString(), QStringLiteral("台風LED")},
        {"formed", QStringLiteral("台風25号が発生しました"), QStringLiteral("発生")},
        {"became a low", QStringLiteral("台風25号から変わった 低気圧"), QStringLiteral("死亡")},
        {"formed, then a tropical low", QStringLiteral("発生した台風25号から変わった 熱帯低気圧"),
         QStringLiteral("死亡")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the page and writes it, in CP932, only when the case has one.
        QFile::remove(page);
        if (c.page) {
            ASSERT_TRUE(testing_support::writeBytes(page, platform::codepage::toCp932Lossy(*c.page)));
        }
        // The caption is reset to 台風LED and the interval to 1000 before each tick. The case's
        // result therefore stands alone, and the tick is seen to set 60000.
        e->Label89->setText(QStringLiteral("台風LED"));
        e->Timer10.setInterval(1000);
        e->Timer10_Timer();
        // A missing or empty page keeps 台風LED, text with 発生 gives 発生, and 変わった with 低気圧 gives 死亡.
        // When a page holds both markers, 死亡 wins.
        EXPECT_EQ(e->Label89->text(), c.caption);
        EXPECT_EQ(e->Timer10.interval(), 60000);
    }
    // At least one tick fetched the page from the site and got status 200.
    EXPECT_TRUE(sites.requests().contains(QStringLiteral("GET /typhoon/typ/typ_25.htm 200")));
}

} // namespace
