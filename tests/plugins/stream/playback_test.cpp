// One real playback: the sample clip through its playlist, Qt Multimedia on GStreamer, to the
// first picture in the window.
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/testing/clock.h"
#include "platform/videoplayer.h"
#include "plugins/stream/stream_window.h"
#include "plugins/stream/wmp.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites_test.h"

using namespace Qt::StringLiterals;

using StreamPlayback = testing_support::SampleSitesTest;

// GStreamer's Ogg reader seeks over HTTP: the sample server answers byte ranges for it. Off by
// default: it passes when run by itself (--gtest_also_run_disabled_tests), but a first run in a
// fresh build on a busy machine once waited a minute for a picture that never came, and the
// cause is not found yet.
TEST_F(StreamPlayback, DISABLED_PlaysTheClipToItsFirstPicture) {
    testing_support::Installed<platform::ManualClock> clock(QDateTime(QDate(2004, 9, 15), QTime(18, 0)));
    QPointer<stream::stream> window = stream::stream::load();
    window->show();
    // The broadband playlist of the 15th names the clip.
    window->findChild<QWidget*>(u"Option5"_s)->setProperty("checked", true);
    QTest::mouseClick(window->findChild<QLabel*>(u"Command3"_s), Qt::LeftButton);
    auto* wmp = window->findChild<stream::MediaPlayerControl*>(u"WMP1"_s);
    ASSERT_TRUE(wmp && wmp->player()) << "the video module did not load";
    QSignalSpy shown(wmp->player(), &platform::VideoPlayer::frameShown);
    EXPECT_TRUE(shown.count() > 0 || shown.wait(60000));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
