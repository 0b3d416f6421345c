// The slide-out panel of the seven regions: its look, the slide in and out, and the region
// labels fetching their pages through the entrance's transfer control.
#include <QFileInfo>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/transfer.h"
#include "common/windows.h"
#include "platform/testing/messagebox.h"
#include "program/typhoon/regional_forecast.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"
#include "tests/support/installed.h"

using namespace Qt::StringLiterals;
using Ombrix::ForecastRegionLabel;
using Ombrix::Frame5;

namespace {

// Fixture holding the forecast panel inside a plain shown widget that stands for the entrance,
// with the program folder, a message-box recorder and the transfer control the panel fetches
// through.
class ForecastPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The host is sized in twips, 10905 by 10200, and converted to pixels like the program's
        // own layout.
        entrance.resize(common::twipsToPixels(10905), common::twipsToPixels(10200));
        entrance.show();
    }

    // Only the tests that fetch start the sample sites. The others leave sites null.
    void startSites() {
        sites = std::make_unique<testing_support::SampleSites>(folder.path());
        ASSERT_TRUE(sites->isRunning()) << sites->error().toStdString();
    }

    // Opens the panel all the way, one timer tick at a time.
    void openFully() {
        // The 200-tick cap ends the loop even if Timer12 never stops. A full opening takes 147
        // ticks.
        panel->Label44_Click();
        for (int tick = 0; tick < 200 && panel->Timer12.isActive(); ++tick)
            panel->Timer12_Timer();
    }

    // Only the region page requests are kept, so other traffic to the site does not disturb the
    // comparisons.
    QStringList regionRequests() const { return sites->requests().filter(u"/yohou/"_s); }

    testing_support::TempProgramFolder folder;
    std::unique_ptr<testing_support::SampleSites> sites;
    testing_support::Installed<platform::RecordingMessageBox> messages;
    common::Inet inet;
    QWidget entrance;
    // Built in the initializer, so it relies on inet and entrance being declared above it. It is
    // parented to entrance, which deletes it.
    Frame5* panel = new Frame5(inet, &entrance);
};

TEST_F(ForecastPanel, HiddenAtFirstWithTheSevenRegions) {
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->widthTwips(), 0);
    // Hidden, the panel has zero width at 96,256 and a height of 113 pixels.
    EXPECT_EQ(panel->geometry(), QRect(96, 256, 0, 113));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(128, 128, 255));
    EXPECT_TRUE(panel->autoFillBackground());

    // The seven regions in order. Label k sits 240 twips times k from the top.
    const QList<std::pair<ForecastRegionLabel*, QString>> regions = {
        {panel->Label63, u"北海道"_s},       {panel->Label66, u"東北地方"_s}, {panel->Label68, u"関東甲信地方"_s},
        {panel->Label90, u"東海北陸地方"_s}, {panel->Label91, u"近畿地方"_s}, {panel->Label92, u"中国四国地方"_s},
        {panel->Label93, u"九州地方"_s},
    };
    for (int k = 0; k < regions.size(); ++k) {
        const auto& [label, caption] = regions[k];
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(label->text(), caption);
        EXPECT_EQ(label->y(), common::twipsToPixels(240 * k));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        EXPECT_EQ(label->font().pointSize(), 12);
        // Only the first of the font's families is compared.
        EXPECT_EQ(label->font().families().value(0), u"ＭＳ Ｐゴシック"_s);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

TEST_F(ForecastPanel, SlidesOutTenTwipsATickAndBackIn) {
    panel->Label44_Click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->Timer12.isActive());
    // Opening adds 10 twips a tick, so 145 ticks give 1450. The next tick gives 1455, the full
    // width, which is 97 pixels.
    for (int tick = 1; tick <= 145; ++tick)
        panel->Timer12_Timer();
    EXPECT_EQ(panel->widthTwips(), 1450);
    panel->Timer12_Timer();
    EXPECT_EQ(panel->widthTwips(), 1455);
    EXPECT_EQ(panel->width(), 97);
    EXPECT_EQ(panel->height(), 113);
    EXPECT_TRUE(panel->Timer12.isActive());
    // The tick after reaching 1455 only stops the timer and leaves the width unchanged.
    panel->Timer12_Timer();
    EXPECT_FALSE(panel->Timer12.isActive());
    EXPECT_EQ(panel->widthTwips(), 1455);

    panel->Image22_Click();
    EXPECT_TRUE(panel->Timer13.isActive());
    // Closing takes 10 twips a tick, so 1455 becomes 1445.
    panel->Timer13_Timer();
    EXPECT_EQ(panel->widthTwips(), 1445);
    for (int tick = 0; tick < 200 && panel->Timer13.isActive(); ++tick)
        panel->Timer13_Timer();
    EXPECT_FALSE(panel->isVisible());
    // Closing hides the panel at 25 twips rather than at zero.
    EXPECT_EQ(panel->widthTwips(), 25);
}

TEST_F(ForecastPanel, OpeningAgainRestartsFromNothing) {
    openFully();
    // Opening again starts over from zero width, even from fully open.
    panel->Label44_Click();
    EXPECT_EQ(panel->widthTwips(), 0);
    EXPECT_EQ(panel->width(), 0);
    EXPECT_TRUE(panel->Timer12.isActive());
}

TEST_F(ForecastPanel, ClosingANarrowPanelDoesNothing) {
    panel->Label44_Click();
    // Nine ticks leave the panel at 90 twips, too narrow to close. The close is ignored and the
    // opening goes on.
    for (int tick = 0; tick < 9; ++tick)
        panel->Timer12_Timer();
    ASSERT_EQ(panel->widthTwips(), 90);
    panel->Image22_Click();
    EXPECT_FALSE(panel->Timer13.isActive());
    EXPECT_TRUE(panel->Timer12.isActive());

    panel->Timer12_Timer();
    panel->Image22_Click(); // 100 twips: far enough out to close
    EXPECT_TRUE(panel->Timer13.isActive());
}

TEST_F(ForecastPanel, ASlideInTheOtherDirectionStops) {
    // Closing while it still opens, and opening while it still closes: the newer slide alone runs.
    panel->Label44_Click();
    for (int tick = 0; tick < 50; ++tick)
        panel->Timer12_Timer();
    panel->Image22_Click();
    EXPECT_FALSE(panel->Timer12.isActive());
    EXPECT_TRUE(panel->Timer13.isActive());

    panel->Label44_Click();
    EXPECT_FALSE(panel->Timer13.isActive());
    EXPECT_TRUE(panel->Timer12.isActive());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ForecastPanel, EachRegionFetchesItsPageAndThePanelHides) {
    startSites();
    // Label k fetches yohou_k.htm, so the order here follows the page numbers 0 to 6.
    const QList<ForecastRegionLabel*> labels = {panel->Label63, panel->Label66, panel->Label68, panel->Label90,
                                                panel->Label91, panel->Label92, panel->Label93};
    for (int k = 0; k < labels.size(); ++k) {
        SCOPED_TRACE(k);
        openFully();
        sites->clearRequests();
        // Kanto fetches on the press itself, and its press is released only after the checks. The
        // other labels fetch on a full click.
        if (labels[k] == panel->Label68)
            QTest::mousePress(labels[k], Qt::LeftButton);
        else
            QTest::mouseClick(labels[k], Qt::LeftButton);
        EXPECT_EQ(regionRequests(), QStringList{u"GET /typhoon/yohou/yohou_%1.htm 200"_s.arg(k)});
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->widthTwips(), 1455); // hidden at once, not slid in
        if (labels[k] == panel->Label68)
            QTest::mouseRelease(labels[k], Qt::LeftButton);
    }
    // After the fetches, weather.txt exists and no message was shown.
    EXPECT_TRUE(QFileInfo::exists(folder.file(u"\\weather.txt"_s)));
    EXPECT_TRUE(messages.records.isEmpty());
}

TEST_F(ForecastPanel, KantoFetchesOnAnyPressTheOthersOnAClick) {
    startSites();
    openFully();
    // A left press on Hokkaido fetches nothing until it is released. A right click on Kinki
    // fetches nothing at all and leaves the panel open.
    QTest::mousePress(panel->Label63, Qt::LeftButton);
    QTest::mousePress(panel->Label91, Qt::RightButton);
    QTest::mouseRelease(panel->Label91, Qt::RightButton);
    EXPECT_TRUE(regionRequests().isEmpty());
    EXPECT_TRUE(panel->isVisible());
    QTest::mouseRelease(panel->Label63, Qt::LeftButton);
    EXPECT_EQ(regionRequests().size(), 1);

    openFully();
    sites->clearRequests();
    // Kanto fetches even on a right-button press, and the panel hides.
    QTest::mousePress(panel->Label68, Qt::RightButton);
    EXPECT_EQ(regionRequests(), QStringList{u"GET /typhoon/yohou/yohou_2.htm 200"_s});
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ForecastPanel, AFailedFetchSaysSoAndClosesThePanel) {
    startSites();
    // The typhoon site's address in Sites.ini is pointed at a path the sample site answers with
    // 404, so the next fetch fails. WriteIniString returns "1" when the write succeeds.
    ASSERT_EQ(WriteIniString(u"Sites"_s, u"typhoon"_s, sites->httpAddress() + u"__status/404/typhoon/"_s,
                             folder.file(u"\\Sites.ini"_s)),
              u"1"_s);
    ASSERT_TRUE(testing_support::writeBytes(folder.file(u"\\weather.txt"_s), "old\r\n"));
    openFully();
    QTest::mouseClick(panel->Label93, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(messages.records.size(), 1);
    EXPECT_EQ(messages.records[0].text, u"天気予報を取得できませんでした"_s);
    // The failure leaves weather.txt as it was.
    EXPECT_EQ(testing_support::readBytes(folder.file(u"\\weather.txt"_s)), "old\r\n");
}

} // namespace
