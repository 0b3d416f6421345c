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
// once more, and one that fails again gives way to the next.
TEST_F(StreamPlayback, ASourceThatFailsBeforeItsPictureIsTriedOnceMore) {
    const QString base = sites->httpAddress();
    const struct {
        const char* name;
        QList<QUrl> sources;
        qsizetype requestsOfTheFirst;
    } cases[] = {
        {"fails once", {QUrl(base + u"__failfirst/video/clip.ogv"_s)}, 2},
        {"fails for good", {QUrl(base + u"__status/404/video/clip.ogv"_s), QUrl(base + u"video/clip.ogv"_s)}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sites->clearRequests();
        QWidget owner;
        const std::unique_ptr<platform::VideoPlayer> player = platform::createVideoPlayer(&owner);
        ASSERT_TRUE(player) << "the video module did not load";
        QSignalSpy shown(player.get(), &platform::VideoPlayer::frameShown);
        player->play(c.sources);
        EXPECT_TRUE(shown.wait(60000));
        const QString first = c.sources.first().path();
        const QStringList asked = sites->requests().filter(u"GET "_s + first + u" "_s);
        EXPECT_GE(asked.size(), c.requestsOfTheFirst) << asked.join(u", "_s).toStdString();
        player->stop();
    }
}
