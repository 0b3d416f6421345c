// The quick bar: its place in Guide.dat, the reloads at their minutes from the sample sites,
// the hover zoom and the click into the plain window.
#include "program/imagery/form2.h"
#include "program/imagery/quick_bar.h"

#include "common/click_label.h"
#include "common/pictures.h"
#include "core/sites.h"
#include "platform/testing/clock.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include "common/windows.h"
#include <gtest/gtest.h>

#ifdef OMBRIX_HAVE_XTEST
#include "tests/support/x_server.h"

#include <QProcess>
#include <QStyleHints>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include "x_pointer.h"
#endif

using namespace Qt::StringLiterals;
using Ombrix::QuickBar;

namespace {

// Each test gets a valid temporary program folder and the manual clock at 14:05:00. The reload
// cases show that this minute reloads neither picture.
class QuickBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        clock.set(QDateTime(QDate(2003, 8, 1), QTime(14, 5, 0)));
    }
    void TearDown() override {
        // The QPointer is null once the bar is gone, and deleting null does nothing, so this is
        // fine when a test never opened a bar. Plain windows opened by a click are closed and
        // their deferred deletes flushed.
        delete bar.data();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Ombrix::Form2*>(w))
                w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Replaces any earlier bar with a new one and runs Form_Load, so each call reads Guide.dat
    // afresh and starts with no pictures loaded.
    QuickBar* open() {
        delete bar.data();
        bar = new QuickBar;
        bar->Form_Load();
        return bar;
    }
    QString guide() const { return folder.path() + u"/Guide.dat"_s; }

    // The user takes the bar by its background and moves it by `by`.
    void dragBackground(QPoint by) {
        // Presses on Image1, the bar's background, and moves in two halves before releasing, so
        // the bar is followed through an intermediate position.
        QWidget* target = bar->Image1;
        const QPoint at(20, 20);
        const QPoint global = target->mapToGlobal(at);
        auto send = [&](QEvent::Type type, QPoint offset, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at + offset, global + offset,
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, {}, Qt::LeftButton);
        send(QEvent::MouseMove, by / 2, Qt::LeftButton);
        send(QEvent::MouseMove, by, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, by, Qt::NoButton);
    }

    testing_support::TempProgramFolder folder;
    testing_support::Installed<platform::ManualClock> clock;
    QPointer<QuickBar> bar;
};

TEST_F(QuickBarTest, OnlyTheUsersMoveIsWrittenToGuideDat) {
    // Guide.dat holds the place in twips at 15 per pixel: 11250 and 3060 put the bar at pixels
    // (750, 204).
    ASSERT_TRUE(testing_support::writeBytes(guide(), "11250 3060\r\n"));
    open();
    EXPECT_EQ(bar->windowTitle(), u"QuickBar"_s);
    EXPECT_TRUE(common::IsTopMost(bar));
    EXPECT_EQ(bar->pos(), QPoint(750, 204));

    // The window system reports a place of its own before it has placed the bar.
    bar->move(0, 0);
    // A tick while Qt reports (0,0) must not store that place, and the tick back at the stored
    // place has nothing new to write either.
    bar->Timer3_Timer();
    bar->move(750, 204);
    bar->Timer3_Timer();
    EXPECT_EQ(testing_support::readBytes(guide()), QByteArray("11250 3060\r\n"));

    // A drag by (50,40) moves the bar from (750,204) to (800,244), which the next Timer3 tick
    // stores as 12000 and 3660 twips.
    dragBackground(QPoint(50, 40));
    EXPECT_EQ(bar->pos(), QPoint(800, 244));
    bar->Timer3_Timer();
    EXPECT_EQ(testing_support::readBytes(guide()), QByteArray("12000 3660\r\n"));

    // Standing still writes nothing.
    ASSERT_TRUE(testing_support::writeBytes(guide(), "12000 3660\r\nkept\r\n"));
    // The extra line survives because the place has not changed since the last write.
    bar->Timer3_Timer();
    EXPECT_EQ(testing_support::readBytes(guide()), QByteArray("12000 3660\r\nkept\r\n"));

    // From (800,244), a drag by (-760,-200) lands at (40,44); reopening the bar reads that place
    // back from Guide.dat.
    dragBackground(QPoint(-760, -200));
    bar->Timer3_Timer();
    open();
    EXPECT_EQ(bar->pos(), QPoint(40, 44));
}

TEST_F(QuickBarTest, AGuideWithoutTwoNumbersLeavesTheBarWhereTheSystemPutsIt) {
    // Each case pairs the file's bytes with the place parseGuide returns, in the file's own units,
    // or with no place.
    struct Case {
        QByteArray bytes;
        std::optional<QPoint> place;
    } cases[] = {
        {"1500 3000\r\n", QPoint(1500, 3000)},
        {"600 900,extra\r\n", QPoint(600, 900)},
        {"1500.4 3000\r\n", QPoint(1500, 3000)},
        {"abc\r\n", std::nullopt},
        {"1500\r\n", std::nullopt},
        {"", std::nullopt},
        {"1 2 3\r\n", std::nullopt},
        // Numbers outside the 32-bit range are no place either.
        {"nan nan\r\n", std::nullopt},
        {"inf -inf\r\n", std::nullopt},
        {"1e12 5\r\n", std::nullopt},
        {"5 -3000000000\r\n", std::nullopt},
        {"2147483647 -2147483648\r\n", QPoint(2147483647, -2147483648)},
    };
    // Two numbers make a place even with text after the second or with a fraction, which is
    // dropped. One number, three numbers, or values outside the int range give none, while the int
    // bounds themselves are accepted.
    for (const Case& c : cases)
        EXPECT_EQ(Ombrix::parseGuide(c.bytes), c.place) << c.bytes.constData();

    // A bar that never read a guide sits where the window system puts it. That position is
    // expected whenever the guide is unusable.
    const QPoint systemPlace = QuickBar().pos();
    ASSERT_TRUE(testing_support::writeBytes(guide(), "abc\r\n"));
    open();
    EXPECT_EQ(bar->pos(), systemPlace);
    // A name that only matches without regard to case is not the bar's file.
    QFile::rename(guide(), folder.path() + u"/guide.dat"_s);
    ASSERT_TRUE(testing_support::writeBytes(folder.path() + u"/guide.dat"_s, "1500 3000\r\n"));
    open();
    EXPECT_EQ(bar->pos(), systemPlace);
}

TEST_F(QuickBarTest, PicturesLoadFirstAndThenAtTheirMinutes) {
    // SampleSites serves the sample pictures. The expected images are read straight from its
    // source folder, so each comparison is against the served file.
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    const QString www = testing_support::SampleSites::sitesSourceFolder() + u"/www/tv/weather/jpg/"_s;
    const QImage typhoon = common::LoadPictureUrl(www + u"typhoon.jpg"_s);
    const QImage satellite = common::LoadPictureUrl(www + u"himk2.jpg"_s);
    ASSERT_FALSE(typhoon.isNull());

    // The Timer4 tick loads both pictures once and then stops its timer.
    open()->Timer4_Timer();
    EXPECT_FALSE(bar->Timer4.isActive());
    EXPECT_EQ(bar->picture(1), typhoon);
    EXPECT_EQ(bar->picture(2), satellite);

    // At 14:10:05 and 14:10:35 only the satellite reloads, at 14:00:00 only the typhoon, and at
    // 14:05:00 neither.
    struct Case {
        QTime time;
        bool typhoonReloaded, satelliteReloaded;
    } cases[] = {
        {QTime(14, 10, 5), false, true},
        {QTime(14, 10, 35), false, true},
        {QTime(14, 0, 0), true, false},
        {QTime(14, 5, 0), false, false},
    };
    for (const Case& c : cases) {
        open(); // nothing loaded until a tick loads it
        clock.set(QDateTime(QDate(2003, 8, 1), c.time));
        bar->Timer5_Timer();
        EXPECT_EQ(bar->picture(1) == typhoon, c.typhoonReloaded) << c.time.toString().toStdString();
        EXPECT_EQ(bar->picture(2) == satellite, c.satelliteReloaded) << c.time.toString().toStdString();
    }
}

TEST_F(QuickBarTest, HoverGrowsTheTargetAndTheBackgroundShrinksEveryPictureBack) {
    using Step = std::pair<char, int>; // 'a': point at target; 'g': grow ticks; 's': shrink ticks
    // zoom holds the three items' font sizes after the steps: 9 at rest and 21 at most, moving 2
    // points per tick. For example, 'half back' grows to 21, two shrinks give 17 and one more grow
    // gives 19.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::array<int, 3> zoom; // after the steps, before the last shrink
    } cases[] = {
        {"one label", {{'a', 1}, {'g', 10}}, {9, 21, 9}},
        {"two pictures", {{'a', 1}, {'g', 3}, {'a', 2}, {'g', 2}}, {9, 15, 13}},
        {"close picture", {{'a', 0}, {'g', 7}}, {21, 9, 9}},
        {"half back, then more", {{'a', 2}, {'g', 6}, {'s', 2}, {'g', 1}}, {9, 9, 19}},
    };
    for (const Case& c : cases) {
        open();
        // Pointing at another target leaves the earlier one at its size: in 'two pictures', item 1
        // stays at 15 while item 2 grows to 13.
        for (const auto& [kind, n] : c.steps) {
            if (kind == 'a')
                bar->pointAt(n);
            for (int i = 0; kind == 'g' && i < n; ++i)
                bar->Timer1_Timer();
            for (int i = 0; kind == 's' && i < n; ++i)
                bar->Timer2_Timer();
        }
        EXPECT_EQ((std::array<int, 3>{bar->zoom(0), bar->zoom(1), bar->zoom(2)}), c.zoom) << c.name;
        // A move over the background starts Timer2, which is ticked until it stops. The 100-tick
        // cap makes a timer that never stops fail the test instead of hanging it.
        bar->Image1_MouseMove();
        int ticks = 0;
        while (bar->Timer2.isActive() && ticks++ < 100)
            bar->Timer2_Timer();
        // After shrinking back every item has its resting size: 210 twips square for item 0 and
        // 975 by 855 for items 1 and 2, with both label fonts at 9.
        EXPECT_EQ(bar->sizeTwips(0), QSize(210, 210)) << c.name;
        EXPECT_EQ(bar->sizeTwips(1), QSize(975, 855)) << c.name;
        EXPECT_EQ(bar->sizeTwips(2), QSize(975, 855)) << c.name;
        EXPECT_EQ(bar->Label1->font().pointSize(), 9) << c.name;
        EXPECT_EQ(bar->Label2->font().pointSize(), 9) << c.name;
    }

    // The full growth: six steps, 192 twips, then the timer stops.
    open();
    // Pointing at item 1 grows it 32 twips each way per tick, so six ticks add 192 and bring the
    // font to 21.
    bar->pointAt(1);
    for (int i = 0; i < 6; ++i)
        bar->Timer1_Timer();
    EXPECT_EQ(bar->Label1->font().pointSize(), 21);
    EXPECT_EQ(bar->sizeTwips(1), QSize(975 + 192, 855 + 192));
    // The seventh tick finds the full size, stops Timer1 and leaves the size as it was.
    bar->Timer1_Timer();
    EXPECT_FALSE(bar->Timer1.isActive());
    EXPECT_EQ(bar->sizeTwips(1), QSize(975 + 192, 855 + 192));
}

TEST_F(QuickBarTest, AClickShowsThePictureInThePlainWindowAndTheClosePictureCloses) {
    testing_support::SampleSites sites(folder.path());
    ASSERT_TRUE(sites.isRunning()) << sites.error().toStdString();
    open()->Timer4_Timer();
    // The Image3 click opens the plain window showing exactly the bar's picture 2; the Image4
    // click then hides the bar.
    bar->Image3_Click();
    Ombrix::Form2* form2 = Ombrix::loadedForm2();
    ASSERT_NE(form2, nullptr);
    EXPECT_TRUE(form2->isVisible());
    EXPECT_EQ(form2->Picture1->loaded, bar->picture(2));
    bar->Image4_Click();
    EXPECT_FALSE(bar->isVisible());
}

#ifdef OMBRIX_HAVE_XTEST
// Turns a pixel place into the Guide.dat line at 15 twips per pixel: (200,100) gives 3000 and 1500
// followed by CRLF.
QByteArray guideOf(QPoint pixels) {
    return QByteArray::number(pixels.x() * 15) + ' ' + QByteArray::number(pixels.y() * 15) + "\r\n";
}

constexpr char kOnScreenRun[] = "OMBRIX_QUICK_BAR_ON_SCREEN";

// Under openbox, Qt took the bar placed before its first showing for being at (0,0) in about
// half the processes, while the server had it at its place: each run is a process of its own,
// all on one private desktop.
TEST(QuickBarOnScreen, AClickLeavesGuideDatAsItWasAndADragStoresWhereTheBarIs) {
    // Without the variable this process is the parent. It starts a private desktop and runs this
    // single test eight times as child processes, each with the variable set to its run number.
    if (!qEnvironmentVariableIsSet(kOnScreenRun)) {
        testing_support::PrivateDesktop desktop;
        ASSERT_TRUE(desktop.isRunning()) << desktop.error().toStdString();
        for (int run = 1; run <= 8; ++run) {
            QProcess child;
            QProcessEnvironment environment = desktop.environment();
            environment.insert(QString::fromLatin1(kOnScreenRun), QString::number(run));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {u"--gtest_filter=QuickBarOnScreen.AClickLeavesGuideDatAsItWasAndADragStoresWhereTheBarIs"_s});
            // A child that has not finished after 60 seconds is killed and waited for, so no
            // process is left behind, and that run fails.
            const bool finished = child.waitForFinished(60000);
            if (!finished) {
                child.kill();
                child.waitForFinished();
            }
            const std::string output = child.readAll().toStdString();
            // The PASSED line is needed as well as a zero exit code, so a filter that matched no
            // test does not count as a pass.
            EXPECT_TRUE(finished && child.exitCode() == 0 && output.find("[  PASSED  ] 1 test.") != std::string::npos)
                << "run " << run << ":\n"
                << output;
        }
        return;
    }
    // From here on the process is a child on the private desktop.
    testing_support::TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString guide = folder.path() + u"/Guide.dat"_s;
    // 3000 and 1500 twips are (200,100) in pixels, the place the server must report before any
    // pointer action.
    ASSERT_TRUE(testing_support::writeBytes(guide, "3000 1500\r\n"));
    XPointer pointer;
    QPointer<QuickBar> bar = new QuickBar;
    bar->Form_Load();
    // Only the place matters here: no pictures are fetched.
    bar->Timer4.stop();
    bar->Timer5.stop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar, testing_support::kExposeWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.placeOf(bar) == QPoint(200, 100); }, 10000))
        << "the server has the bar at " << pointer.placeOf(bar).x() << "," << pointer.placeOf(bar).y();

    // The background, left of the labels and pictures.
    const QPoint grip = QPoint(200, 100) + QPoint(8, 200);
    // A press and release with no movement is a click, which must leave Guide.dat untouched over
    // several Timer3 ticks.
    pointer.moveTo(grip);
    pointer.press();
    pointer.release();
    for (int i = 0; i < 5; ++i)
        bar->Timer3_Timer();
    EXPECT_EQ(testing_support::readBytes(guide), QByteArray("3000 1500\r\n"))
        << "Qt has the bar at " << bar->x() << "," << bar->y();

    // A press within the double-click time would be the click's second.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    // This press and its moves drag the bar by up to (120,70), and the poll below waits until the
    // server reports the bar somewhere else.
    pointer.press();
    for (QPoint by : {QPoint(20, 10), QPoint(100, 60), QPoint(120, 70)})
        pointer.moveTo(grip + by);
    pointer.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.placeOf(bar) != QPoint(200, 100); }, 10000));
    // Timer3 is ticked inside the poll until Guide.dat holds the server's place of the bar,
    // converted to twips.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            bar->Timer3_Timer();
            return testing_support::readBytes(guide) == guideOf(pointer.placeOf(bar));
        },
        10000))
        << testing_support::readBytes(guide).constData() << " for the bar at " << pointer.placeOf(bar).x() << ","
        << pointer.placeOf(bar).y();
    delete bar.data();
}
#endif

} // namespace
