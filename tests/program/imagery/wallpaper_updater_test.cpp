// The wallpaper scheduler on the tray window's clock labels, and 壁紙を更新する on the settings page.
#include "tray_timers_fixture.h"

#include "program/imagery/wallpaper_updater.h"
#include "program/pagebase/entrance_widgets.h"
#include "program/shell/settings_page.h"
#include "program/typhoon/typhoon_page.h"
#include "tests/support/case_name.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using platform::wallpaper::Style;

namespace {

// Placed on the clipboard before the handlers run, so any change to the clipboard shows.
const QString kBefore = QStringLiteral("前から入っていた文字");

// None: the clipboard keeps kBefore. Before: the stripped page text was already there when the
// wallpaper was set. After: the wallpaper call still saw kBefore, and the clipboard changed later.
enum class Clip { None, Before, After };
enum class Picture { None, Course, Cloud };

// get, data, time and clip are the raw texts written to Update/Get, image/data, Update/Time and
// Data/Clip. clock is the time of day set before the tick.
struct SchedulerCase {
    const char* name;
    const char* get;
    const char* data;
    const char* time;
    const char* clip;
    QTime clock;
    Picture picture;
    Clip clipboard;
};

class Scheduler : public imagery_testing::TrayTimers, public testing::WithParamInterface<SchedulerCase> {
protected:
    // Runs each handler once in the order 1, 3, 2. The fault tests below show that Timer1 and
    // Timer3 fill the clock labels and that Timer2 sets the wallpaper.
    void tick() {
        window->Timer1_Timer();
        window->Timer3_Timer();
        window->Timer2_Timer();
    }
};

// A QImage that cannot be decoded has an empty size. Comparing sizes checks that the bitmap kept
// the source picture's dimensions.
QSize sizeOf(const QByteArray& bytes) {
    return QImage::fromData(bytes).size();
}

TEST_P(Scheduler, RenewsWhatTheTableSaysWhenItSays) {
    const SchedulerCase& c = GetParam();
    set("Update", "Get", QString::fromLatin1(c.get));
    set("image", "data", QString::fromLatin1(c.data));
    set("Update", "Time", QString::fromLatin1(c.time));
    set("Data", "Clip", QString::fromLatin1(c.clip));
    set("Typhoon", "Number", QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(kBefore);
    at(c.clock);
    tick();

    // The three labels echo the raw setting texts, including an empty Get.
    EXPECT_EQ(window->Label6->text(), QLatin1String(c.get));
    EXPECT_EQ(window->Label4->text(), QLatin1String(c.data));
    EXPECT_EQ(window->Label3->text(), QLatin1String(c.time));
    EXPECT_TRUE(QDir(inFolder(QStringLiteral("temp"))).exists()) << "every tick makes \\temp";
    // No picture expected: there must be no wallpaper call, and the clipboard keeps kBefore.
    if (c.picture == Picture::None) {
        EXPECT_TRUE(wallpaper.calls.isEmpty());
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kBefore);
        return;
    }
    ASSERT_EQ(wallpaper.calls.size(), 1);
    const auto& call = wallpaper.calls.first();
    EXPECT_EQ(call.bitmap, inFolder(QStringLiteral("temp/typhoon.bmp")));
    EXPECT_EQ(call.style, std::nullopt) << "Combo1 has no selection: the desktop keeps its style";
    // The bytes must start with a BM bitmap header, and the file on disk must hold exactly what
    // the desktop was handed.
    EXPECT_TRUE(call.bytes.startsWith("BM"));
    EXPECT_EQ(testing_support::readBytes(call.bitmap), call.bytes);
    // Course rows are compared with the typh_a sample and Cloud rows with the 00Latest sample.
    const QByteArray source = sample(c.picture == Picture::Course ? QStringLiteral("weatherimage/cww/image/typh_a.jpg")
                                                                  : QStringLiteral("university/SE/00Latest.jpg"));
    EXPECT_EQ(sizeOf(call.bytes), sizeOf(source));
    EXPECT_EQ(window->Picture1->size(), sizeOf(source));

    // The expected clipboard text is the typhoon 12 page run through the same strip function with
    // "12", which matches the Typhoon/Number setting written above.
    const QString stripped = Ombrix::StripTyphoonPageTextClipboard(
        testing_support::SampleSites::pageText(QStringLiteral("typhoon/typ/typ_12.htm")), QStringLiteral("12"));
    switch (c.clipboard) {
    case Clip::None:
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kBefore);
        break;
    case Clip::Before:
        // The clipboard already held the stripped text at the moment of set.
        EXPECT_EQ(wallpaper.clipboardAtSet.first(), stripped);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), stripped);
        break;
    case Clip::After:
        // set still saw the old text, so the clipboard was written after the wallpaper.
        EXPECT_EQ(wallpaper.clipboardAtSet.first(), kBefore);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), stripped);
        break;
    }
}

// With Time "3", renewing rows fall exactly on hours 1, 4, 13 and 22, each of which leaves 1 when
// divided by 3. Hours 0 and 2, and 1:00:01, do not renew. Hourly Course renews at minutes 0 to 2
// but not 3. Hourly Cloud renews at minute 10 but not 0. Get "1" blocks renewal, while "01" does
// not. Data "3" or an empty Time renews nothing. Clip "0" or "" turns clipping off.
INSTANTIATE_TEST_SUITE_P(
    Table, Scheduler,
    testing::Values(
        SchedulerCase{"course_3h_at_1", "", "1", "3", "1", QTime(1, 0, 0), Picture::Course, Clip::After},
        SchedulerCase{"course_3h_at_22", "0", "1", "3", "1", QTime(22, 0, 0), Picture::Course, Clip::After},
        SchedulerCase{"course_3h_clip_off", "", "1", "3", "0", QTime(13, 0, 0), Picture::Course, Clip::None},
        SchedulerCase{"course_3h_not_at_midnight", "", "1", "3", "1", QTime(0, 0, 0), Picture::None, Clip::None},
        SchedulerCase{"course_3h_not_a_second_late", "", "1", "3", "1", QTime(1, 0, 1), Picture::None, Clip::None},
        SchedulerCase{"course_3h_not_at_2", "", "1", "3", "1", QTime(2, 0, 0), Picture::None, Clip::None},
        SchedulerCase{"course_hourly_minute_00", "", "1", "1", "1", QTime(14, 0, 0), Picture::Course, Clip::None},
        SchedulerCase{"course_hourly_minute_01", "", "1", "1", "1", QTime(14, 1, 0), Picture::Course, Clip::None},
        SchedulerCase{"course_hourly_minute_02", "", "1", "1", "1", QTime(3, 2, 0), Picture::Course, Clip::None},
        SchedulerCase{"course_hourly_not_minute_03", "", "1", "1", "1", QTime(3, 3, 0), Picture::None, Clip::None},
        SchedulerCase{"cloud_3h_never_clips", "", "2", "3", "1", QTime(4, 0, 0), Picture::Cloud, Clip::None},
        SchedulerCase{"cloud_hourly_clips_first", "", "2", "1", "1", QTime(9, 10, 0), Picture::Cloud, Clip::Before},
        SchedulerCase{"cloud_hourly_clip_off", "", "2", "1", "", QTime(9, 10, 0), Picture::Cloud, Clip::None},
        SchedulerCase{"cloud_hourly_not_minute_00", "", "2", "1", "1", QTime(9, 0, 0), Picture::None, Clip::None},
        SchedulerCase{"get_1_keeps_the_wallpaper", "1", "1", "1", "1", QTime(14, 0, 0), Picture::None, Clip::None},
        SchedulerCase{"get_is_compared_as_text", "01", "1", "1", "1", QTime(14, 0, 0), Picture::Course, Clip::None},
        SchedulerCase{"other_picture_renews_nothing", "", "3", "1", "1", QTime(14, 0, 0), Picture::None, Clip::None},
        SchedulerCase{"empty_time_renews_nothing", "", "1", "", "1", QTime(14, 0, 0), Picture::None, Clip::None}),
    testing_support::NameField());

using SchedulerFaults = imagery_testing::TrayTimers;

TEST_F(SchedulerFaults, ClockLabelsAreTheLongTimeAndMinutesSeconds) {
    // The long label has the hour with no leading zero; the short label has only minutes and
    // seconds. For example, 13:05:09 gives "13:05:09" and "05:09".
    for (const auto& [time, long_, short_] :
         {std::tuple{QTime(1, 0, 0), "1:00:00", "00:00"}, std::tuple{QTime(13, 5, 9), "13:05:09", "05:09"},
          std::tuple{QTime(0, 59, 1), "0:59:01", "59:01"}}) {
        at(time);
        window->Timer1_Timer();
        window->Timer3_Timer();
        EXPECT_EQ(window->Label1->text(), QLatin1String(long_));
        EXPECT_EQ(window->Label2->text(), QLatin1String(short_));
    }
}

// 7:00 falls in the 3-hour table (7 divided by 3 leaves 1). The size check shows that the gmsA
// picture from image/URL was fetched.
TEST_F(SchedulerFaults, TheStoredCloudAddressIsUsed) {
    set("image", "data", QStringLiteral("2"));
    set("Update", "Time", QStringLiteral("3"));
    set("image", "URL", sites.base(common::sites::Role::WeatherImage) + QStringLiteral("cww/image/gms/gmsA.jpg"));
    at(QTime(7, 0, 0));
    window->Timer1_Timer();
    window->Timer2_Timer();
    ASSERT_EQ(wallpaper.calls.size(), 1);
    EXPECT_EQ(sizeOf(wallpaper.calls.first().bytes),
              sizeOf(sample(QStringLiteral("weatherimage/cww/image/gms/gmsA.jpg"))));
}

TEST_F(SchedulerFaults, APictureThatFailsLeavesTheOldBitmapAndTheDesktopButStillClips) {
    // Setup makes "Temp": that folder is the one, whatever the letter case.
    ASSERT_TRUE(QDir().mkpath(inFolder(QStringLiteral("Temp"))));
    const QByteArray old = "BM an older wallpaper";
    ASSERT_TRUE(testing_support::writeBytes(inFolder(QStringLiteral("Temp/typhoon.bmp")), old));
    // Breaks the weatherimage role, so the course picture (data "1") fails at 19:00, which is in
    // the 3-hour table.
    breakRole("weatherimage");
    set("image", "data", QStringLiteral("1"));
    set("Update", "Time", QStringLiteral("3"));
    set("Data", "Clip", QStringLiteral("1"));
    set("Typhoon", "Number", QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(kBefore);
    at(QTime(19, 0, 0));
    window->Timer1_Timer();
    window->Timer2_Timer();
    EXPECT_TRUE(wallpaper.calls.isEmpty());
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("Temp/typhoon.bmp"))), old);
    // QDir name filters ignore case by default, so this checks that only the existing "Temp"
    // folder is there and no second folder was made.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("temp")}, QDir::Dirs), QStringList{"Temp"});
    // The clipboard is still written even though the picture failed.
    EXPECT_NE(QGuiApplication::clipboard()->text(), kBefore);
}

TEST_F(SchedulerFaults, AFailedPageOrANumberThatIsNoNumberLeavesTheClipboard) {
    set("image", "data", QStringLiteral("2"));
    set("Update", "Time", QStringLiteral("1"));
    set("Data", "Clip", QStringLiteral("1"));
    at(QTime(9, 10, 0));
    window->Timer3_Timer();
    // "../12" and an empty number must leave the clipboard alone; the loop below also checks that
    // neither caused any request under /typhoon/.
    for (const QString& number : {QStringLiteral("../12"), QStringLiteral("")}) {
        set("Typhoon", "Number", number);
        QGuiApplication::clipboard()->setText(kBefore);
        window->Timer2_Timer();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kBefore);
    }
    for (const QString& request : sites.requests())
        EXPECT_FALSE(request.contains(QStringLiteral("/typhoon/"))) << request.toStdString();

    // Now the number is valid, but the typhoon role answers 404.
    breakRole("typhoon");
    set("Typhoon", "Number", QStringLiteral("12"));
    window->Timer2_Timer();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kBefore);
    // Three calls, one for each Timer2 call in this test (two in the loop and one after), so the
    // renewal does not depend on the page.
    EXPECT_EQ(wallpaper.calls.size(), 3) << "the wallpaper is renewed all the same";
}

// ---- 壁紙を更新する ----

class ImmediateRenewal : public imagery_testing::TrayTimers {
protected:
    // Built with a default Window and no parent, next to the fixture's window, so it shares the
    // installed clock and wallpaper.
    Ombrix::SettingsPage page{Ombrix::SettingsPage::Window{}, nullptr};
};

TEST_F(ImmediateRenewal, TheAddressBoxWinsOverTheChosenPictureAndTheDesktopStretches) {
    set("Update", "Get", QStringLiteral("1")); // only the schedule is off
    // The first row shows that Text9 wins over Option3. Option3 alone gives typ_0.gif, Option4
    // gives 00Latest, and neither gives no call.
    const struct {
        QString text9;
        bool option3;
        bool option4;
        QString picture; // "" for none
    } cases[] = {
        {sites.base(common::sites::Role::WeatherImage) + QStringLiteral("cww/image/gms/gmsA.jpg"), true, false,
         QStringLiteral("weatherimage/cww/image/gms/gmsA.jpg")},
        {QString(), true, false, QStringLiteral("typhoon/typ/typ_0.gif")},
        {QString(), false, true, QStringLiteral("university/SE/00Latest.jpg")},
        {QString(), false, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.toStdString());
        // Auto-exclusive radio buttons refuse setChecked(false) on the checked one, so exclusivity
        // is turned off to allow the last case with both unchecked.
        page.Option3->setAutoExclusive(false);
        page.Option4->setAutoExclusive(false);
        page.Option3->setChecked(c.option3);
        page.Option4->setChecked(c.option4);
        page.Text9->setText(c.text9);
        // Cleared for each case so the count covers only this click.
        wallpaper.calls.clear();
        page.Label104_Click();
        if (c.picture.isEmpty()) {
            EXPECT_TRUE(wallpaper.calls.isEmpty());
            continue;
        }
        ASSERT_EQ(wallpaper.calls.size(), 1);
        // The immediate renewal always asks for Stretch, while the scheduled one passes no style.
        EXPECT_EQ(wallpaper.calls.first().style, Style::Stretch);
        EXPECT_EQ(sizeOf(wallpaper.calls.first().bytes), sizeOf(sample(c.picture)));
        EXPECT_EQ(page.Picture2->size(), sizeOf(sample(c.picture)));
        // Picture2 holds the picture but stays hidden.
        EXPECT_FALSE(page.Picture2->isVisibleTo(&page));
    }
    // After all the clicks, the label still shows its usual text.
    EXPECT_EQ(page.Label104->text(), QStringLiteral("壁紙を更新する"));
}

TEST_F(ImmediateRenewal, APictureThatFailsChangesNothing) {
    ASSERT_TRUE(QDir().mkpath(inFolder(QStringLiteral("temp"))));
    ASSERT_TRUE(testing_support::writeBytes(inFolder(QStringLiteral("temp/typhoon.bmp")), "BM old"));
    // The address box points at a 404 path, so the download fails and the old bitmap must stay.
    page.Text9->setText(sites.httpAddress() + QStringLiteral("__status/404/university/SE/00Latest.jpg"));
    page.Label104_Click();
    EXPECT_TRUE(wallpaper.calls.isEmpty());
    EXPECT_EQ(testing_support::readBytes(inFolder(QStringLiteral("temp/typhoon.bmp"))), "BM old");
}

} // namespace
