// The window "stream": its clock titles and what "Connect" hands the player.
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/testing/clock.h"
#include "platform/testing/videoplayer.h"
#include "plugins/stream/stream_window.h"
#include "plugins/stream/wmp.h"
#include "tests/support/held_sites.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites_test.h"

using namespace Qt::StringLiterals;

namespace {

// The opening title; the weekend test expects it on a weekday as well.
const QString kOpeningTitle = u"ストリーミング : 今日は誰が登場するかな？ by 日本気象協会"_s;

class StreamWindow : public testing_support::SampleSitesTest {
protected:
    void SetUp() override {
        SampleSitesTest::SetUp();
        // If the sample sites failed to start, no window is loaded, and the test ends on the base
        // class's failure.
        if (HasFatalFailure())
            return;
        window = stream::stream::load();
        window->show();
    }
    void TearDown() override {
        // The QPointer is null if the test already deleted the window; posted deletions are then
        // delivered so no window outlives its test.
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void click(const char* name) {
        QTest::mouseClick(window->findChild<QLabel*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    // The clock is set before the click because the address is worked out from the clock's time at
    // the click.
    void connectAt(const QDateTime& when, bool broadband) {
        clock.set(when);
        // Option5 is the broadband choice; Option6, checked as the window opens, is the narrowband
        // one.
        window->findChild<QRadioButton*>(broadband ? u"Option5"_s : u"Option6"_s)->setChecked(true);
        click("Command3");
    }
    QString video(const QString& path) const { return sites->base(common::sites::Role::ForecastVideo) + path; }

    testing_support::Installed<platform::ManualClock> clock;
    // For the fixture's life, the video player factory is replaced by one that records what each
    // player is asked to play.
    testing_support::ScopedInstall<platform::VideoPlayerFactory> players{platform::RecordingVideoPlayer::factory()};
    QPointer<stream::stream> window;
};

} // namespace

TEST_F(StreamWindow, OpensWithItsTitleNarrowbandAndARunningClock) {
    EXPECT_EQ(window->windowTitle(), kOpeningTitle);
    EXPECT_TRUE(window->findChild<QRadioButton*>(u"Option6"_s)->isChecked());
    auto* timer = window->findChild<QTimer*>(u"Timer1"_s);
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_EQ(window->findChild<QLabel*>(u"Label4"_s)->text(), u"ISDN & アナログ"_s);
}

TEST_F(StreamWindow, WeekendTitlesStayUntilTheNextWeekend) {
    struct Step {
        QDate day;
        QString title;
    } steps[] = {
        {QDate(2004, 9, 17), kOpeningTitle},
        {QDate(2004, 9, 18), u"ストリーミング : 今日は土曜日なので情報は昨日のまんまです"_s},
        {QDate(2004, 9, 19), u"ストリーミング : 今日は日曜日なので情報は昨日のまんまです"_s},
        {QDate(2004, 9, 20), u"ストリーミング : 今日は日曜日なので情報は昨日のまんまです"_s},
    };
    for (const Step& step : steps) {
        clock.set(QDateTime(step.day, QTime(10, 0)));
        // Called directly instead of waiting for the 3000 ms timer; the 20th, a Monday, still
        // shows Sunday's title.
        window->Timer1_Timer();
        EXPECT_EQ(window->windowTitle(), step.title) << step.day.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(StreamWindow, ConnectBeforeTheFirstTickTakesTheTimeOfTheClick) {
    // 12:59 on the 16th is before 13:00, so the playlist of the 15th is asked for.
    connectAt(QDateTime(QDate(2004, 9, 16), QTime(12, 59)), true);
    ASSERT_TRUE(platform::RecordingVideoPlayer::last());
    EXPECT_EQ(window->findChild<stream::MediaPlayerControl*>(u"WMP1"_s)->URL(), video(u"syoh/20040915_300k.asx"_s));
    // The playlist of the 15th plays its web entry only.
    EXPECT_EQ(platform::RecordingVideoPlayer::last()->playing, QList<QUrl>{QUrl(video(u"clip.ogv"_s))});
}

TEST_F(StreamWindow, PlaylistsWithoutAWebEntryOrMissingLeaveThePlayerEmpty) {
    connectAt(QDateTime(QDate(2004, 9, 15), QTime(18, 0)), true);
    // The same recorded player serves all three connects, so its played count reaches 3 while
    // playing is emptied each time.
    auto* player = platform::RecordingVideoPlayer::last();
    ASSERT_TRUE(player);
    ASSERT_EQ(player->playing.size(), 1);

    // mms: and file: entries only.
    connectAt(QDateTime(QDate(2004, 9, 15), QTime(18, 0)), false);
    EXPECT_TRUE(player->playing.isEmpty());
    // No playlist for the day (404).
    connectAt(QDateTime(QDate(2004, 9, 17), QTime(18, 0)), true);
    EXPECT_TRUE(player->playing.isEmpty());
    EXPECT_EQ(player->played.size(), 3);

    const QStringList requests = sites->requests();
    // Each line of the sample server's log reads method, path and status.
    EXPECT_TRUE(requests.contains(u"GET /video/syoh/20040915_300k.asx 200"_s)) << requests.join(u'\n').toStdString();
    EXPECT_TRUE(requests.contains(u"GET /video/syoh/20040915_56k.asx 200"_s));
    EXPECT_TRUE(requests.contains(u"GET /video/syoh/20040917_300k.asx 404"_s));
}

// "Connect" while the site holds the playlist: the window goes on meanwhile; Exit then closes
// it once the read has ended.
TEST_F(StreamWindow, ExitDuringTheConnectsReadClosesOnceItHasEnded) {
    // Set before the held run, so Command3 uses this time.
    clock.set(QDateTime(QDate(2004, 9, 16), QTime(12, 59)));
    window->findChild<QRadioButton*>(u"Option5"_s)->setChecked(true);
    // The first callback starts the connect while the site holds back its answer; the second
    // presses Exit, Label6, during the wait. The returned flags show that timers and posted events
    // still ran meanwhile.
    const testing_support::HeldRun run = testing_support::runWhileHeld(
        *sites, [&] { click("Command3"); }, [&] { click("Label6"); });
    EXPECT_TRUE(run.timerFired);
    EXPECT_TRUE(run.postedDelivered);
    // Delivers what the ended read posted, then the deferred deletion, after which the window must
    // be deleted or hidden.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!window || !window->isVisible());
}
