// The settings page: every control writes its key at once, the address check, the music
// choice, translucency, the sub-page slides and the deletion of the collected images.
#include "entrance_fixture.h"

#include "program/pagebase/entrance_widgets.h"

#include "tests/support/sample_sites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <functional>

using namespace Ombrix;
using entrance_testing::EntranceTest;

namespace {

class SettingsTest : public EntranceTest {
protected:
    void SetUp() override {
        EntranceTest::SetUp();
        set(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("16"));
        e = load();
    }
    entrance* e = nullptr;
};

// The rows run in order against one window, so each row sees the state left by the rows before it.
// Check6 is unchecked again before the Option rows run. Option2 and then Option1 both write
// Update/Time, and the check after each row shows that the key follows the latest choice. The last
// row expects Label29_Click to write an empty image/URL.
TEST_F(SettingsTest, EachControlWritesItsKey) {
    const struct {
        std::function<void(entrance&)> change;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {[](entrance& w) { w.settingsPage->Check6->setChecked(true); }, "Update", "Get", "1"},
        {[](entrance& w) { w.settingsPage->Check6->setChecked(false); }, "Update", "Get", "0"},
        {[](entrance& w) { w.settingsPage->Option2->setChecked(true); }, "Update", "Time", "3"},
        {[](entrance& w) { w.settingsPage->Option1->setChecked(true); }, "Update", "Time", "1"},
        {[](entrance& w) { w.settingsPage->Option4->setChecked(true); }, "image", "data", "2"},
        {[](entrance& w) { w.settingsPage->Option3->setChecked(true); }, "image", "data", "1"},
        {[](entrance& w) { w.settingsPage->Check1->setChecked(true); }, "Picture", "Data", "1"},
        {[](entrance& w) { w.settingsPage->Check7->setChecked(true); }, "Data", "Clip", "1"},
        {[](entrance& w) { w.settingsPage->Check8->setChecked(true); }, "Setting", "UseSkin", "1"},
        {[](entrance& w) { w.settingsPage->Check8->setChecked(false); }, "Setting", "UseSkin", "0"},
        {[](entrance& w) { w.settingsPage->HScroll1->setValue(77); }, "Setting", "T", "77"},
        {[](entrance& w) { w.settingsPage->Option6->setChecked(true); }, "Setting", "Effect", "1"},
        {[](entrance& w) { w.settingsPage->Option7->setChecked(true); }, "Setting", "Effect", "2"},
        {[](entrance& w) { w.settingsPage->Option5->setChecked(true); }, "Setting", "Effect", "0"},
        {[](entrance& w) { w.settingsPage->Check4->setChecked(true); }, "Setting", "Memory", "1"},
        {[](entrance& w) { w.settingsPage->Check12->setChecked(true); }, "Setting", "Filler", "1"},
        {[](entrance& w) { w.settingsPage->Check13->setChecked(true); }, "Setting", "FBGME", "1"},
        {[](entrance& w) { w.settingsPage->Text1->setText(QStringLiteral("/m/a.mp3")); }, "Setting", "FBGM",
         "/m/a.mp3"},
        {[](entrance& w) { w.Check10->setChecked(true); }, "Setting", "Tr", "1"},
        {[](entrance& w) { w.Check10->setChecked(false); }, "Setting", "Tr", "0"},
        {[](entrance& w) { w.settingsPage->Label29_Click(); }, "image", "URL", ""},
    };
    // Each key is read straight after its change with no turn of the event loop, so every control
    // must write its key synchronously.
    for (const auto& c : cases) {
        c.change(*e);
        EXPECT_EQ(get(QString::fromLatin1(c.section), QString::fromLatin1(c.key)), QString::fromUtf8(c.value))
            << c.section << " " << c.key;
    }
    // None of these changes may raise a message box.
    EXPECT_TRUE(messages.records.isEmpty());
}

// Checking Check6 disables all four update options, and unchecking it enables them again.
TEST_F(SettingsTest, KeepingTheWallpaperDisablesTheOptions) {
    e->settingsPage->Option2->setChecked(true);
    e->settingsPage->Check6->setChecked(true);
    for (QRadioButton* option :
         {e->settingsPage->Option1, e->settingsPage->Option2, e->settingsPage->Option3, e->settingsPage->Option4})
        EXPECT_FALSE(option->isEnabled());
    e->settingsPage->Check6->setChecked(false);
    for (QRadioButton* option :
         {e->settingsPage->Option1, e->settingsPage->Option2, e->settingsPage->Option3, e->settingsPage->Option4})
        EXPECT_TRUE(option->isEnabled());
    // Update/Time still holds the "3" that Option2 wrote, so disabling and re-enabling the options
    // does not rewrite the key.
    EXPECT_EQ(get(QStringLiteral("Update"), QStringLiteral("Time")), QStringLiteral("3"));
}

TEST_F(SettingsTest, SavingTheCloudAddress) {
    const struct {
        const char* address;
        const char* message; // "" when the address is saved
        platform::MsgIcon icon;
    } cases[] = {
        {"http://example.test/cloud.png", "申し訳ございません、PNG形式はサポートされません",
         platform::MsgIcon::Information},
        {"http://example.test/cloud.PNG", "", platform::MsgIcon::None},
        {"see http://example.test/a.jpg", "", platform::MsgIcon::None},
        {"https://example.test/a.jpg", "不正なURLです", platform::MsgIcon::Warning},
    };
    for (const auto& c : cases) {
        set(QStringLiteral("image"), QStringLiteral("URL"), QStringLiteral("before"));
        // The records are cleared each round so that the count of 1 refers to this address alone.
        messages.records.clear();
        e->settingsPage->Text9->setText(QString::fromUtf8(c.address));
        e->settingsPage->Label84_Click();
        // An empty message string marks a case that must be saved with no message.
        if (*c.message) {
            // On a count mismatch the ASSERT ends the whole test, so records[0] is never read from
            // an empty list.
            ASSERT_EQ(messages.records.size(), 1) << c.address;
            EXPECT_EQ(messages.records[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages.records[0].icon, c.icon);
            EXPECT_EQ(get(QStringLiteral("image"), QStringLiteral("URL")), QStringLiteral("before"));
        } else {
            EXPECT_TRUE(messages.records.isEmpty()) << c.address;
            EXPECT_EQ(get(QStringLiteral("image"), QStringLiteral("URL")), QString::fromUtf8(c.address));
        }
    }
}

// Timer2_Timer is called directly instead of waiting for its one-second tick. It enables Label84
// while Text9 has text and disables it once Label29_Click has emptied the box.
TEST_F(SettingsTest, ResetEmptiesTheBoxAndSaveFollowsTheBox) {
    e->settingsPage->Text9->setText(QStringLiteral("http://example.test/a.jpg"));
    e->settingsPage->Timer2_Timer();
    EXPECT_TRUE(e->settingsPage->Label84->isEnabled());
    e->settingsPage->Label29_Click();
    EXPECT_TRUE(e->settingsPage->Text9->text().isEmpty());
    e->settingsPage->Timer2_Timer();
    EXPECT_FALSE(e->settingsPage->Label84->isEnabled());
}

// SampleSites serves files copied from sitesSourceFolder, so the expected pixmap sizes are read
// from the same files on disk.
TEST_F(SettingsTest, PreviewLoadsTheChosenSourceAsTheBoxStands) {
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    const QString course = sites.base(common::sites::Role::WeatherImage) + QStringLiteral("cww/image/typh_a.jpg");
    const QSize courseSize = QImage(testing_support::SampleSites::sitesSourceFolder() +
                                    QStringLiteral("/www/weatherimage/cww/image/typh_a.jpg"))
                                 .size();
    ASSERT_FALSE(courseSize.isEmpty());

    // With neither Option3 nor Option4 checked, the preview shows nothing and sends no request.
    e->settingsPage->Label40_Click(); // neither source chosen
    EXPECT_TRUE(e->settingsPage->Image32->pixmap().isNull());
    EXPECT_TRUE(sites.requests().isEmpty());

    // With Option3 checked, the preview ignores whatever Text9 holds and shows an image of
    // courseSize.
    e->settingsPage->Option3->setChecked(true);
    e->settingsPage->Text9->setText(QStringLiteral("not used"));
    e->settingsPage->Label40_Click();
    EXPECT_EQ(e->settingsPage->Image32->pixmap().size(), courseSize);

    // The cloud image: the box's text unsaved and unchecked, or the default when it is empty.
    e->settingsPage->Option4->setChecked(true);
    e->settingsPage->Text9->setText(course);
    // Image32 is cleared so that this check cannot pass on the pixmap left by the Option3 preview.
    e->settingsPage->Image32->clear();
    e->settingsPage->Label40_Click();
    EXPECT_EQ(e->settingsPage->Image32->pixmap().size(), courseSize);
    e->settingsPage->Text9->clear();
    // The requests are cleared so that only the fetch made for the empty box is counted.
    sites.clearRequests();
    e->settingsPage->Label40_Click();
    // With an empty box, exactly one GET goes to /university/SE/00Latest.jpg, and that file's size
    // is what Image32 then shows.
    ASSERT_EQ(sites.requests().size(), 1);
    EXPECT_TRUE(sites.requests()[0].startsWith(QStringLiteral("GET /university/SE/00Latest.jpg")))
        << sites.requests()[0].toStdString();
    EXPECT_EQ(e->settingsPage->Image32->pixmap().size(), QImage(testing_support::SampleSites::sitesSourceFolder() +
                                                                QStringLiteral("/www/university/SE/00Latest.jpg"))
                                                             .size());
    // Previewing never saves the box, so image/URL stays empty after both previews.
    EXPECT_TRUE(get(QStringLiteral("image"), QStringLiteral("URL")).isEmpty());
    EXPECT_TRUE(messages.records.isEmpty());
}

// Of the three files, only a.mp3 and B.WAV are listed, so the extension match ignores case and
// excludes the .txt file.
TEST_F(SettingsTest, MusicFromTheListOrTheDialog) {
    writeFile(QStringLiteral("a.mp3"), "x");
    writeFile(QStringLiteral("B.WAV"), "x");
    writeFile(QStringLiteral("notes.txt"), "x");
    e->settingsPage->setFile1Path(folder.path());
    ASSERT_EQ(e->settingsPage->File1->count(), 2);
    EXPECT_EQ(e->settingsPage->File1->item(0)->text(), QStringLiteral("a.mp3"));
    EXPECT_EQ(e->settingsPage->File1->item(1)->text(), QStringLiteral("B.WAV"));

    e->settingsPage->Check13->setChecked(true);
    // Selecting row 1 puts the full path of B.WAV into Text1 and writes Setting/FBGM at once.
    e->settingsPage->File1->setCurrentRow(1);
    EXPECT_EQ(e->settingsPage->Text1->text(), path(QStringLiteral("B.WAV")));
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("FBGM")), path(QStringLiteral("B.WAV")));

    // A cancelled dialog changes nothing.
    dialogs.answers = {std::nullopt, QStringLiteral("/music/theme.mid")};
    e->settingsPage->Label106_Click();
    EXPECT_EQ(e->settingsPage->Text1->text(), path(QStringLiteral("B.WAV")));
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("FBGM")), path(QStringLiteral("B.WAV")));
    e->settingsPage->Label106_Click();
    EXPECT_EQ(e->settingsPage->Text1->text(), QStringLiteral("/music/theme.mid"));
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("FBGM")), QStringLiteral("/music/theme.mid"));
    // Both clicks open a dialog, the cancelled one included. The filter takes the form of a
    // description followed by its patterns, separated by bars.
    ASSERT_EQ(dialogs.requests.size(), 2);
    EXPECT_EQ(dialogs.requests[0].filter, QStringLiteral("音楽ファイル (*.mp3;*.wav;*.mid)|*.mp3;*.wav;*.mid|"));

    // Unchecking Check13 disables the path box, the list and the browse label, and writes FBGME as
    // 0.
    e->settingsPage->Check13->setChecked(false);
    EXPECT_FALSE(e->settingsPage->Text1->isEnabled());
    EXPECT_FALSE(e->settingsPage->File1->isEnabled());
    EXPECT_FALSE(e->settingsPage->Label106->isEnabled());
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("FBGME")), QStringLiteral("0"));
}

// The first check writes the default theme path in the program folder because Skin is empty. After
// Skin is set while the switch is off, checking again keeps /themes/Simple.tme.
TEST_F(SettingsTest, ThemeSwitchWritesTheDefaultThemeOnlyWhenNoneIsSet) {
    e->settingsPage->Check8->setChecked(true);
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("Skin")), path(QStringLiteral("Skin/台風19号.tme")));
    e->settingsPage->Check8->setChecked(false);
    set(QStringLiteral("Setting"), QStringLiteral("Skin"), QStringLiteral("/themes/Simple.tme"));
    e->settingsPage->Check8->setChecked(true);
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("Skin")), QStringLiteral("/themes/Simple.tme"));
}

// The slider writes T even while Check3 is unchecked, but the opacity stays at 255 until Check3 is
// checked. From then on the opacity follows the slider, and unchecking restores 255 and disables
// the slider.
TEST_F(SettingsTest, TranslucencyAppliesTheSliderWhileChecked) {
    e->settingsPage->HScroll1->setValue(90);
    EXPECT_EQ(get(QStringLiteral("Setting"), QStringLiteral("T")), QStringLiteral("90"));
    EXPECT_EQ(e->opacity(), 255);
    e->settingsPage->Check3->setChecked(true);
    EXPECT_EQ(e->opacity(), 90);
    EXPECT_TRUE(e->settingsPage->HScroll1->isEnabled());
    // The opacity is applied without any paint, so firstPaintDone stays false.
    EXPECT_FALSE(e->firstPaintDone);
    e->settingsPage->HScroll1->setValue(180);
    EXPECT_EQ(e->opacity(), 180);
    e->settingsPage->Check3->setChecked(false);
    EXPECT_EQ(e->opacity(), 255);
    EXPECT_FALSE(e->settingsPage->HScroll1->isEnabled());
}

// ShowPage(1) comes first because isVisibleTo(e) needs the settings page itself to be shown inside
// the window.
TEST_F(SettingsTest, SubPagesSlideTheirEnglishLabel) {
    e->ShowPage(1);
    e->settingsPage->ChooseSubPage(2);
    EXPECT_TRUE(e->settingsPage->Frame4[2]->isVisibleTo(e));
    EXPECT_FALSE(e->settingsPage->Frame4[0]->isVisibleTo(e));
    EXPECT_EQ(e->settingsPage->Label48->text(), QStringLiteral("Screen Effect"));
    EXPECT_TRUE(e->settingsPage->Timer8.isActive());
    // The label starts at 4560 and SlideTimer_Timer(2) is called by hand. Twenty-four ticks reach
    // 4800, which is 10 per tick, and Timer8 is still running at that point. Only the 25th tick,
    // which leaves the label at 4800, stops Timer8.
    EXPECT_EQ(e->settingsPage->englishLabelTop(2), 4560);
    for (int i = 0; i < 24; ++i)
        e->settingsPage->SlideTimer_Timer(2);
    EXPECT_EQ(e->settingsPage->englishLabelTop(2), 4800);
    EXPECT_TRUE(e->settingsPage->Timer8.isActive());
    e->settingsPage->SlideTimer_Timer(2);
    EXPECT_EQ(e->settingsPage->englishLabelTop(2), 4800);
    EXPECT_FALSE(e->settingsPage->Timer8.isActive());

    // Choosing sub-page 1 swaps Label83 for Label82 and replaces the English heading in Label48.
    e->settingsPage->ChooseSubPage(1);
    EXPECT_FALSE(e->settingsPage->Label83->isVisibleTo(e));
    EXPECT_TRUE(e->settingsPage->Label82->isVisibleTo(e));
    EXPECT_EQ(e->settingsPage->Label48->text(), QStringLiteral("Typhoon Information"));
}

// Command4 empties GMS of files and writes Picture/Count as 0.
TEST_F(SettingsTest, DeletingTheCollectedImages) {
    writeFile(QStringLiteral("GMS/1.jpg"), "x");
    writeFile(QStringLiteral("GMS/2.jpg"), "x");
    set(QStringLiteral("Picture"), QStringLiteral("Count"), QStringLiteral("2"));
    e->settingsPage->Command4_Click();
    EXPECT_TRUE(QDir(path(QStringLiteral("GMS"))).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(get(QStringLiteral("Picture"), QStringLiteral("Count")), QStringLiteral("0"));

    // A second round with the GMS folder removed still resets the count and shows no message.
    QDir(path(QStringLiteral("GMS"))).removeRecursively();
    set(QStringLiteral("Picture"), QStringLiteral("Count"), QStringLiteral("5"));
    e->settingsPage->Command4_Click();
    EXPECT_EQ(get(QStringLiteral("Picture"), QStringLiteral("Count")), QStringLiteral("0"));
    EXPECT_TRUE(messages.records.isEmpty());
}

} // namespace
