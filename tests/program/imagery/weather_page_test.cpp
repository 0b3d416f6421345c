// The weather images page on a loaded entrance: the kept pictures on the first visit, the
// slides, the download from the page and the tiles enlarged in the chosen window.
#include "tests/program/entrance/entrance_fixture.h"

#include "program/imagery/form2.h"
#include "program/imagery/shw.h"
#include "program/imagery/weather_images.h"
#include "tests/support/sample_sites.h"

#include <QCheckBox>
#include <QFrame>
#include <QProgressBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace entrance_testing;
using Ombrix::WeatherImagesPage;

namespace {

class WeatherPage : public EntranceTest {
protected:
    // Closes every Shw or Form2 window that tile clicks opened, before the base teardown.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Ombrix::Shw*>(w) || qobject_cast<Ombrix::Form2*>(w))
                w->close();
        EntranceTest::TearDown();
    }

    // The sample pictures as kept files; `empty` names one left empty.
    void keepSamplePictures(const QString& empty = QString()) {
        const QString www = testing_support::SampleSites::sitesSourceFolder() + u"/www/"_s;
        // Each row's file under weather/ gets the sample site's bytes, or empty bytes for the
        // named file.
        for (const Ombrix::WeatherImage& row : Ombrix::WeatherImages())
            writeFile(u"weather/"_s + row.file,
                      row.file == empty
                          ? QByteArray()
                          : testing_support::readBytes(www + common::sites::roleName(row.site) + u"/"_s + row.path));
    }
    // Calls tick until the timer stops, at most 1000 times. The count includes the tick that stops
    // the timer; a timer that never stops shows as 1000.
    static int run(QTimer& timer, const std::function<void()>& tick) {
        int ticks = 0;
        while (timer.isActive() && ticks < 1000) {
            tick();
            ++ticks;
        }
        return ticks;
    }
    // Counts only Shw windows that are still loaded and visible.
    static QList<Ombrix::Shw*> openShw() {
        QList<Ombrix::Shw*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* shw = qobject_cast<Ombrix::Shw*>(w); shw && !shw->isUnloaded() && shw->isVisible())
                open.append(shw);
        return open;
    }
};

TEST_F(WeatherPage, TheFirstVisitLoadsTheKeptPicturesAndLaterVisitsNothing) {
    keepSamplePictures();
    Ombrix::entrance* e = load();
    WeatherImagesPage* page = e->weatherImagesPage;
    // Label1_Click(3) shows page 2. The second visit below keeps tile 0's old picture even though
    // the kept file changed.
    e->Label1_Click(3);
    EXPECT_EQ(e->visiblePage(), 2);
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_TRUE(page->WeatherTilesLoaded);
    for (int row = 0; row < 11; ++row)
        EXPECT_FALSE(page->tilePicture(row).isNull()) << row;

    const QImage first = page->tilePicture(0);
    writeFile(u"weather/amedas-wind-zenkoku.jpg"_s, testing_support::readBytes(path(u"weather/week.jpg"_s)));
    e->Label1_Click(3);
    EXPECT_EQ(page->tilePicture(0), first);
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(WeatherPage, AnEmptyOrMissingFileEndsTheTabInAnErrorUntilTheFilesAreThere) {
    keepSamplePictures(u"pressure.jpg"_s);
    Ombrix::entrance* e = load();
    WeatherImagesPage* page = e->weatherImagesPage;
    // The empty pressure.jpg already puts the error text on Label38 at load.
    EXPECT_EQ(page->Label38->text(), u"画像が不正です"_s);
    e->Label1_Click(3);
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"起動エラーが発生しました"_s);
    EXPECT_EQ(messages.records[0].icon, platform::MsgIcon::Warning);
    // Loading stops at the empty file: tile 4 is filled, tile 5 is not. A missing file (below)
    // gives a second warning, and restoring the files loads them with no new one.
    EXPECT_FALSE(page->tilePicture(4).isNull()); // loaded before the empty one
    EXPECT_TRUE(page->tilePicture(5).isNull());
    EXPECT_FALSE(page->WeatherTilesLoaded);

    QFile::remove(path(u"weather/pressure.jpg"_s));
    e->Label1_Click(3);
    EXPECT_EQ(messages.records.size(), 2);
    keepSamplePictures();
    e->Label1_Click(3);
    EXPECT_EQ(messages.records.size(), 2);
    EXPECT_TRUE(page->WeatherTilesLoaded);
}

TEST_F(WeatherPage, TheGroupsSlidePastEachOtherOneSlideAtATime) {
    WeatherImagesPage* page = load()->weatherImagesPage;
    EXPECT_FALSE(page->Label22->isEnabled());
    page->Label23_Click();
    // 66 moving ticks plus the one that stops the timer. Frame8 ends at top 1320, and the two
    // labels swap their enabled state.
    EXPECT_EQ(run(page->Timer14, [page] { page->Timer14_Timer(); }), 66 + 1);
    EXPECT_EQ(page->frameTop(page->Frame8), 1320);
    EXPECT_FALSE(page->Frame7->isVisibleTo(page));
    EXPECT_TRUE(page->Label22->isEnabled());
    EXPECT_FALSE(page->Label23->isEnabled());

    page->Label22_Click();
    EXPECT_EQ(run(page->Timer15, [page] { page->Timer15_Timer(); }), 67 + 1);
    EXPECT_EQ(page->frameTop(page->Frame7), 1340);
    EXPECT_FALSE(page->Frame8->isVisibleTo(page));

    // Both at once: the later one wins and ends.
    page->Label23_Click();
    // The second click stops Timer14; Frame7 needs only the single stopping tick.
    page->Label22_Click();
    EXPECT_FALSE(page->Timer14.isActive());
    EXPECT_EQ(run(page->Timer15, [page] { page->Timer15_Timer(); }), 1);
    EXPECT_EQ(page->frameTop(page->Frame7), 1340);
}

TEST_F(WeatherPage, TheDownloadRunsOnceAndFillsTheTilesAndTheBar) {
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    WeatherImagesPage* page = load()->weatherImagesPage;
    // Always lets the download go on.
    page->yield = [] { return true; };
    page->Label9_Click();
    EXPECT_FALSE(page->Label9->isEnabled());
    ASSERT_TRUE(page->Timer1.isActive());
    EXPECT_EQ(page->Timer1.interval(), 1000);
    // One tick does the whole download and stops the timer; Label9 stays disabled, so it cannot
    // start again.
    page->Timer1_Timer();
    EXPECT_FALSE(page->Timer1.isActive());
    EXPECT_EQ(page->ProgressBar2->value(), 100);
    for (int row = 0; row < 11; ++row)
        EXPECT_FALSE(page->tilePicture(row).isNull()) << row;
    EXPECT_FALSE(page->Label9->isEnabled());
}

TEST_F(WeatherPage, TilesOpenANewTranslucentWindowEachOrTheOnePlainWindow) {
    keepSamplePictures();
    Ombrix::entrance* e = load();
    WeatherImagesPage* page = e->weatherImagesPage;
    e->Label1_Click(3);
    // With Check10 on, each tile click opens a new Shw; after the three clicks, CurrentShw shows
    // tile 10's picture.
    e->Check10->setChecked(true);
    for (Ombrix::ActiveLabel* tile : {page->Image10, page->Image12, page->Image5})
        QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_EQ(openShw().size(), 3);
    EXPECT_EQ(Ombrix::CurrentShw()->picture(), page->tilePicture(10));
    EXPECT_EQ(Ombrix::loadedForm2(), nullptr);

    // With Check10 off, the clicks (with Image50_Click in between) open no more Shw windows; a
    // single Form2 shows the last tile clicked, tile 3.
    e->Check10->setChecked(false);
    page->Tile_Click(0);
    e->settingsPage->Image50_Click();
    page->Tile_Click(3);
    EXPECT_EQ(openShw().size(), 3);
    Ombrix::Form2* plain = Ombrix::loadedForm2();
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->Picture1->loaded, page->tilePicture(3));
}

} // namespace
