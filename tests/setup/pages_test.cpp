// The wizard's pages under the offscreen platform: the page flow, the folder page and the
// settings page with its finish.
#include "setup_fixture.h"

#include "setup/pages.h"
#include "setup/shortcut.h"

#include "core/settings.h"
#include "platform/testing/launcher.h"
#include "platform/testing/messagebox.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace setup_testing;

namespace {

// Scans the top-level widgets for a visible page of type Page; gives nullptr when there is none,
// and the last one found when several are visible.
template <class Page> Page* shown() {
    Page* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* page = qobject_cast<Page*>(widget); page && page->isVisible())
            found = page;
    return found;
}

// Page tests; each drives the pages by clicks or by calling their timer slots directly.
class Pages : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        // The install folder and mode are static and would carry over from the previous test
        // without this reset.
        Setup::Module1::InstallFolder.clear();
        Setup::Module1::InstallMode = 0;
        // Counts ends of setup instead of ending the process, so tests can check whether and how
        // often a page ends setup.
        Setup::setEndSetup([this] { ++ends; });
        Setup::setInstallerFolder(installer());
    }
    void TearDown() override {
        // Deleting every page keeps shown() from finding a page left over from an earlier test.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Setup::SetupPage*>(widget))
                delete widget;
        Setup::setEndSetup(nullptr);
        Setup::setInstallerFolder({});
        SetupTest::TearDown();
    }
    // The pages act on clicks on labels, so a left mouse click is how a test presses a page's
    // button.
    void click(QWidget* label) { QTest::mouseClick(label, Qt::LeftButton); }
    QString setting(const char* section, const char* key) {
        // Reads from the installed settings file with a 256-character buffer.
        return ReadIniString(section, key, 256, installed("typhoon.ini"));
    }
    void record(const QString& folderText) {
        // Writes the removal record as one CP932 line, the form the install itself writes.
        ASSERT_TRUE(testing_support::writeBytes(folder.driveC() + "/Location.txt", cp932Line(folderText)));
    }
    // Incremented by the end-setup hook set in SetUp.
    int ends = 0;
};

TEST_F(Pages, TheFlowFollowsTheStoredFolderAndTheModes) {
    // No record: the update is off and the install asks for a folder in mode 1.
    auto* start = static_cast<Setup::Start*>(Setup::showPage(Setup::PageId::Start));
    // The close test closes the page by this title.
    EXPECT_EQ(start->windowTitle(), "Startup you!");
    click(start->Label3);
    auto* welcome = shown<Setup::Install1>();
    ASSERT_TRUE(welcome);
    // Without a record, the update entry (Label5) is disabled.
    EXPECT_FALSE(welcome->Label5->isEnabled());
    // A disabled entry does not look like the others, which answer a click.
    EXPECT_NE(welcome->Label5->palette().color(QPalette::Disabled, QPalette::WindowText),
              welcome->Label4->palette().color(QPalette::Active, QPalette::WindowText));
    // A new install with no record goes straight to the folder page in mode 1.
    click(welcome->Label4);
    EXPECT_TRUE(shown<Setup::Install2>());
    EXPECT_EQ(Setup::Module1::InstallMode, 1);

    // A record whose folder holds the program: the choice page, a new install stays in mode 0.
    QDir().mkpath(installFolder());
    ASSERT_TRUE(testing_support::writeBytes(installed("Ombrix.exe"), "x"));
    // A record whose folder holds Ombrix.exe enables the update and routes a new install through
    // the choice page.
    record(installFolder());
    Setup::Module1::InstallMode = 0;
    auto* again = static_cast<Setup::Install1*>(Setup::showPage(Setup::PageId::Install1));
    EXPECT_TRUE(again->Label5->isEnabled());
    click(again->Label4);
    auto* choice = shown<Setup::SelInst>();
    ASSERT_TRUE(choice);
    click(choice->Label4);
    EXPECT_EQ(Setup::Module1::InstallMode, 0);

    // A comma cuts the record: the cut folder holds no program.
    record(installFolder() + ",x");
    auto* cut = static_cast<Setup::Install1*>(Setup::showPage(Setup::PageId::Install1));
    EXPECT_TRUE(cut->Label5->isEnabled());
    // The cut part is the bare ProgramFiles root, which holds no Ombrix.exe, so the update is
    // disabled and the stored folder becomes that root.
    record(root("ProgramFiles") + ",deep/Typhoon");
    cut = static_cast<Setup::Install1*>(Setup::showPage(Setup::PageId::Install1));
    EXPECT_FALSE(cut->Label5->isEnabled());
    EXPECT_EQ(Setup::Module1::InstallFolder, root("ProgramFiles"));

    EXPECT_EQ(ends, 0);
    // Label6 ends setup.
    click(cut->Label6);
    EXPECT_EQ(ends, 1);
}

TEST_F(Pages, TheFolderPageOffersProgramFilesAndRefusesAFolderItCannotUse) {
    // Records message boxes instead of showing them, for this test's scope.
    testing_support::Installed<platform::RecordingMessageBox> messages;
    auto* page = static_cast<Setup::Install2*>(Setup::showPage(Setup::PageId::Install2));
    // The default is Typhoon under the ProgramFiles root, and the page stores it in InstallFolder
    // at once.
    EXPECT_EQ(page->Text1->text(), root("ProgramFiles") + "/Typhoon");
    EXPECT_EQ(Setup::Module1::InstallFolder, page->Text1->text());
    EXPECT_EQ(page->Label15->text(), "ここには何もありません");
    EXPECT_TRUE(page->Label7->text().startsWith("総容量 ドライブ /"));

    // Besides what it cannot hold, every folder the removal would refuse, and "%", which
    // desktop entries cannot carry to GLib-based desktops.
    for (const QString& refused :
         {QString(), QString("Typhoon"), QString("/tmp/\U0001F300"), QString("/"), QDir::homePath(),
          QDir::homePath() + "/", root("ProgramFiles"), root("data") + "/100%/Typhoon"}) {
        page->Text1->setText(refused);
        // Label12 moves on; every refused folder keeps the page open with the invalid-folder text.
        click(page->Label12);
        EXPECT_EQ(page->Label15->text(), "情報 : 指定されたディレクトリは無効です") << refused.toStdString();
        EXPECT_TRUE(page->isVisible());
    }

    // Stubs the folder picker: an empty answer keeps the typed folder, while "/media/d" gets
    // "/Typhoon" added.
    Setup::MSHBF::setRunner([](const Setup::MSHBF::Request&) { return QString(); });
    page->Text1->setText("/kept");
    click(page->Label5);
    EXPECT_EQ(page->Text1->text(), "/kept");
    Setup::MSHBF::setRunner([](const Setup::MSHBF::Request&) { return QString("/media/d"); });
    click(page->Label5);
    EXPECT_EQ(page->Text1->text(), "/media/d/Typhoon");
    // Resetting the runner and the picker settings keeps later tests from getting the stub.
    Setup::MSHBF::setRunner(nullptr);
    Setup::MSHBF::settings() = {};

    messages.answer = platform::MsgResult::Cancel;
    // Label14 asks for confirmation; Cancel keeps setup running and records exactly one box.
    click(page->Label14);
    EXPECT_EQ(ends, 0);
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, "終了しますか？");
    EXPECT_EQ(messages.records[0].title, "確認");
    messages.answer = platform::MsgResult::Ok;
    // Ok ends setup.
    click(page->Label14);
    EXPECT_EQ(ends, 1);
}

// Reads the settings file at the moment Ombrix would start.
struct SettingsAtStart : platform::RecordingProcessLauncher {
    // The file to snapshot; empty unless the test sets it.
    QString file;
    QByteArray seen;
    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override {
        // Reads the file before forwarding to the recorder, so the test sees what was on disk when
        // the program would start.
        seen = testing_support::readBytes(file);
        return RecordingProcessLauncher::start(program, arguments, workingFolder);
    }
};

TEST_F(Pages, FinishingAtOnceWritesTheFirstSettingsAndStartsNothing) {
    Setup::Module1::InstallFolder = installFolder();
    QDir().mkpath(installFolder());
    // A preset Effect=2 must survive the finish while the other keys get their first values.
    ASSERT_TRUE(testing_support::writeBytes(installed("typhoon.ini"), "[Setting]\r\nEffect=2\r\n"));
    testing_support::Installed<platform::RecordingUrlOpener> urls;
    testing_support::Installed<SettingsAtStart> launcher;
    auto* page = static_cast<Setup::Install4*>(Setup::showPage(Setup::PageId::Install4));
    // Check1 starts unticked here because no autostart entry exists; the next test creates one and
    // finds it ticked.
    EXPECT_FALSE(page->Check1->isChecked());
    click(page->Label14);

    const QList<std::tuple<const char*, const char*, const char*>> expected{
        {"BBS", "Show", "0"},    {"Picture", "Data", "0"}, {"Update", "Get", "0"},
        {"Update", "Time", "1"}, {"image", "data", "1"},   {"Setting", "Tr", "0"},
        {"Setting", "T", "255"}, {"Setting", "Fade", "0"}, {"Setting", "Effect", "2"}};
    // Each key of the first settings is checked by section and key.
    for (const auto& [section, key, value] : expected)
        EXPECT_EQ(setting(section, key), value) << section << " " << key;
    // Finishing with every box unticked creates no autostart entry, starts nothing and opens
    // nothing.
    EXPECT_FALSE(QFileInfo::exists(root("autostart/Vortessa.desktop")));
    EXPECT_TRUE(launcher.starts.isEmpty());
    EXPECT_TRUE(urls.urls.isEmpty());
    EXPECT_EQ(ends, 1);
}

TEST_F(Pages, TheBoxesAndOptionsDecideAtTheirClickAndOmbrixStartsWithTheKeysOnDisk) {
    Setup::Module1::InstallFolder = installFolder();
    QDir().mkpath(installFolder());
    QDir().mkpath(root("autostart"));
    // An existing autostart entry makes Check1 start ticked; its "old" content must be rewritten.
    ASSERT_TRUE(testing_support::writeBytes(root("autostart/Vortessa.desktop"), "old"));
    testing_support::Installed<platform::RecordingUrlOpener> urls;
    testing_support::Installed<SettingsAtStart> launcher;
    launcher.file = installed("typhoon.ini");

    auto* page = static_cast<Setup::Install4*>(Setup::showPage(Setup::PageId::Install4));
    EXPECT_TRUE(page->Check1->isChecked());
    // Each option writes its key at the click, not at finish: Option2 sets the update time to 3
    // and Option1 sets it back to 1.
    click(page->Option2);
    EXPECT_EQ(setting("Update", "Time"), "3");
    click(page->Option1);
    click(page->Option4);
    click(page->Option7);
    EXPECT_EQ(setting("Update", "Time"), "1");
    EXPECT_EQ(setting("image", "data"), "2");
    EXPECT_EQ(setting("Setting", "Effect"), "2");

    // Ticks the remaining boxes, which the finish reads.
    for (QCheckBox* box : {page->Check2, page->Check3, page->Check4, page->Check5, page->Check6})
        box->setChecked(true);
    click(page->Label14);
    // The stale autostart entry is replaced by the current desktop entry.
    EXPECT_EQ(testing_support::readBytes(root("autostart/Vortessa.desktop")),
              Setup::desktopEntry("Vortessa", installed("Ombrix.exe")));
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, installed("Ombrix.exe"));
    // SettingsAtStart read the file at launch, so these keys were already written before Ombrix
    // started.
    for (const char* onDisk : {"[BBS]\r\nShow=1", "[Picture]\r\nData=1", "Get=1"})
        EXPECT_TRUE(launcher.seen.contains(onDisk)) << onDisk;
    // Read.txt in the install folder is opened through the URL opener.
    EXPECT_EQ(urls.urls, QStringList{installed("Read.txt")});

    // Unticking the start-up box removes the shortcut; the movie box moves on to the movie page.
    auto* second = static_cast<Setup::Install4*>(Setup::showPage(Setup::PageId::Install4));
    second->Check1->setChecked(false);
    // Check7 sends the finish on to the movie page instead of ending.
    second->Check7->setChecked(true);
    click(second->Label14);
    EXPECT_FALSE(QFileInfo::exists(root("autostart/Vortessa.desktop")));
    EXPECT_TRUE(shown<Setup::Flash>());
}

TEST_F(Pages, TheDetectionWritesTheListIntoTheInstallFolderAndAPickIsTheNumber) {
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    Setup::Module1::InstallFolder = installFolder();
    QDir().mkpath(installFolder());
    auto* page = static_cast<Setup::Install4*>(Setup::showPage(Setup::PageId::Install4));
    // Calls the timer slot directly so the detection runs once, against the loopback sites.
    page->Timer1_Timer();
    EXPECT_EQ(page->Label8->text(), "完了しました、以下から優先表示する台風を選択してください");
    ASSERT_GT(page->List3->count(), 0);
    // The detection writes its list into the install folder.
    EXPECT_TRUE(QFileInfo::exists(installed("Ombrixlist.lst")));
    const QString line = page->List3->item(0)->text();
    page->List3_Click(page->List3->item(0));
    // A pick stores the number shown in Label16, which also appears in the picked line.
    EXPECT_EQ(setting("Typhoon", "Number"), page->Label16->text());
    EXPECT_TRUE(line.contains(page->Label16->text()));
}

TEST_F(Pages, TheCopyingPageInstallsShowsItsMarksAndHandsOverToTheSettingsPage) {
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    Setup::Module1::InstallFolder = installFolder();
    Setup::Module1::InstallMode = 0;
    auto* page = static_cast<Setup::Install3*>(Setup::showPage(Setup::PageId::Install3));
    // Stopped so the copy runs only once, through the direct call below.
    page->Timer1->stop();
    page->Timer1_Timer();
    EXPECT_TRUE(QFileInfo::exists(installed("Ombrix.exe")));
    EXPECT_EQ(page->ProgressBar2->value(), 100);
    QList<bool> marks;
    for (QLabel* mark : page->Image2)
        marks << !mark->isHidden();
    // Mode 0 shows marks 0 and 4 to 8, as in the mode 0 install test.
    EXPECT_EQ(marks, (QList<bool>{true, false, false, false, true, true, true, true, true}));
    EXPECT_EQ(page->Label19->text(), "こんなソフトウェアですが、よろしくお願いします・・・");
    EXPECT_TRUE(page->Label19->font().bold());
    // Timer2 hands over to the settings page; it is called directly below.
    EXPECT_TRUE(page->Timer2->isActive());
    page->Timer2_Timer();
    EXPECT_TRUE(shown<Setup::Install4>());
}

TEST_F(Pages, ThePageCannotBeClosedWhileItCopiesOrRemoves) {
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    Setup::Module1::InstallFolder = installFolder();
    Setup::Module1::InstallMode = 0;
    auto* copying = static_cast<Setup::Install3*>(Setup::showPage(Setup::PageId::Install3));
    copying->Timer1->stop();
    // A QPointer goes null if the page is deleted, so it shows whether the close destroyed the
    // page.
    QPointer<QWidget> copyingAlive(copying);
    // The user closes the page during the first yield of the copy.
    QMetaObject::invokeMethod(
        copying, [copying] { copying->close(); }, Qt::QueuedConnection);
    copying->Timer1_Timer();
    QApplication::processEvents();
    // Flushes any pending deleteLater, so a close that scheduled deletion would show up in the
    // QPointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(copyingAlive);
    EXPECT_TRUE(copying->isVisible());
    EXPECT_TRUE(QFileInfo::exists(installed("Ombrix.exe")));
    // The copy finished despite the close attempt and still hands over to the settings page.
    EXPECT_TRUE(copying->Timer2->isActive());
    // Deleted here so only the removal page is live for the second half.
    delete copying;

    auto* removing = static_cast<Setup::Uninstall*>(Setup::showPage(Setup::PageId::Uninstall));
    removing->Timer1->stop();
    QPointer<QWidget> removingAlive(removing);
    QMetaObject::invokeMethod(
        removing, [removing] { removing->close(); }, Qt::QueuedConnection);
    removing->Timer1_Timer();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(removingAlive);
    EXPECT_TRUE(removing->isVisible());
    // The removal ran to completion: the program is gone, the page says it is done and offers
    // Label14.
    EXPECT_FALSE(QFileInfo::exists(installed("Ombrix.exe")));
    EXPECT_EQ(removing->Label1->text(), "完了");
    EXPECT_TRUE(removing->Label14->isEnabled());
    // Closing during the removal did not end setup.
    EXPECT_EQ(ends, 0);
}

TEST_F(Pages, TheCopyingPageShowsARecordItCouldNotWriteAndSaysSo) {
    testing_support::Installed<platform::RecordingMessageBox> messages;
    // A folder in place of the record file makes the record write fail.
    ASSERT_TRUE(QDir().mkpath(folder.driveC() + "/Location.txt"));
    Setup::Module1::InstallFolder = installFolder();
    Setup::Module1::InstallMode = 0;
    auto* page = static_cast<Setup::Install3*>(Setup::showPage(Setup::PageId::Install3));
    page->Timer1->stop();
    page->Timer1_Timer();
    const QString message = Setup::recordFailedMessage("C:\\Location.txt");
    EXPECT_TRUE(page->Failures->isVisible());
    EXPECT_EQ(page->Failures->text(), message);
    // The failed record hides mark 7, as the install test expects.
    EXPECT_TRUE(page->Image2[7]->isHidden());
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, message);
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Critical);
    // The failure is shown in a critical box and on the page, yet the page still moves on to the
    // settings page.
    EXPECT_TRUE(page->Timer2->isActive());
}

TEST_F(Pages, TheUninstallPageSaysSoWithoutARecord) {
    testing_support::Installed<platform::RecordingMessageBox> messages;
    auto* page = static_cast<Setup::Uninstall*>(Setup::showPage(Setup::PageId::Uninstall));
    // With no record, a single tick shows the missing-record message as a critical box and ends
    // setup.
    page->Timer1_Timer();
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, Setup::missingRecordMessage());
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Critical);
    EXPECT_EQ(ends, 1);
}

} // namespace
