// One real playback: the sample clip through its playlist, Qt Multimedia on GStreamer, to the
// first picture in the window.
#include <QApplication>
#include <functional>
#include <QRegularExpression>
#include <QDeadlineTimer>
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

// GStreamer's Ogg reader seeks over HTTP: the sample server answers byte ranges for it.
TEST_F(StreamPlayback, PlaysTheClipToItsFirstPicture) {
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

// On a busy machine GStreamer now and then fails this clip before its first picture (its
// decoder meets the stream before the way to the picture is linked): such a source is tried
// again with a fresh player, up to three times, and one that keeps failing gives way to the
// next. Told by the server's log: whether a try after a failure shows its picture is up to
// the same framework.
TEST_F(StreamPlayback, ASourceThatFailsBeforeItsPictureIsTriedAgain) {
    const QString base = sites->httpAddress();
    const QString failsOnce = u"/__failfirst/video/clip.ogv"_s;
    const QString failsForGood = u"/__status/404/video/clip.ogv"_s;
    const QString plays = u"/video/clip.ogv"_s;
    const auto asked = [&](const QString& path) {
        return sites->requests().filter(QRegularExpression(u"^GET "_s + QRegularExpression::escape(path) + u" "_s));
    };
    // Runs the events until the server has seen what is waited for, or a generous bound passes.
    const auto waitFor = [&](const std::function<bool()>& seen) {
        QDeadlineTimer bound(60000);
        while (!seen() && !bound.hasExpired())
            QTest::qWait(20);
        return seen();
    };
    QWidget owner;
    {
        sites->clearRequests();
        const std::unique_ptr<platform::VideoPlayer> player = platform::createVideoPlayer(&owner);
        ASSERT_TRUE(player) << "the video module did not load";
        player->play({QUrl(base + failsOnce.mid(1))});
        EXPECT_TRUE(waitFor([&] { return asked(failsOnce).size() >= 2; })) << "no second try";
        player->stop();
    }
    {
        sites->clearRequests();
        const std::unique_ptr<platform::VideoPlayer> player = platform::createVideoPlayer(&owner);
        player->play({QUrl(base + failsForGood.mid(1)), QUrl(base + plays.mid(1))});
        EXPECT_TRUE(waitFor([&] { return !asked(plays).isEmpty(); })) << "the next source was never asked for";
        EXPECT_EQ(asked(failsForGood).size(), 3) << asked(failsForGood).join(u", "_s).toStdString();
        player->stop();
    }
}
