// The live camera window against the sample camera site: the first load, the choice in "地域"
// and the minute's reload, and a camera that does not answer.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QLabel>
#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/testing/clock.h"
#include "program/live/live_camera.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites_test.h"

using namespace Qt::StringLiterals;

namespace {

// SampleSitesTest supplies the program folder and the running sample sites used below.
class LiveCamera : public testing_support::SampleSitesTest {
protected:
    // Closing the loaded window and delivering its deferred deletion means the next load builds a
    // new window.
    void TearDown() override {
        if (Ombrix::LiveC* w = Ombrix::LiveC::loaded())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The request log cut down to camera fetches, e.g. "GET /camera/jpeg/xxx.jpeg 200".
    QStringList cameraRequests() const {
        QStringList found;
        for (const QString& request : sites->requests())
            if (request.contains(u"/camera/"_s))
                found << request;
        return found;
    }

    // The clock stands still until a test moves it, so the label's time is known: 09:05:03 shows
    // as "09時05分03秒".
    testing_support::Installed<platform::ManualClock> clock{QDateTime(QDate(2004, 8, 30), QTime(9, 5, 3))};
};

TEST_F(LiveCamera, OpeningLoadsSapporoAndShowsTheTime) {
    Ombrix::LiveC* window = Ombrix::LiveC::load();

    // The first load fetches Sapporo's picture once, before any timer tick.
    EXPECT_EQ(cameraRequests(), QStringList{u"GET /camera/jpeg/xxx.jpeg 200"_s});
    EXPECT_FALSE(window->picture().isNull());
    EXPECT_EQ(window->Label1->text(), u"更新時刻 09時05分03秒"_s);
    EXPECT_TRUE(window->sapporo->isChecked());
    EXPECT_EQ(window->Timer1.interval(), 60000);
    EXPECT_TRUE(window->Timer1.isActive());

    // The clock moves only by hand; 60000 ms later gives 09:06:03, and the slot is called directly
    // in place of the timer.
    clock.advance(60000);
    window->Timer1_Timer();
    EXPECT_EQ(cameraRequests().size(), 2);
    EXPECT_EQ(window->Label1->text(), u"更新時刻 09時06分03秒"_s);
}

TEST_F(LiveCamera, ChosenCameraIsTheOneReloaded) {
    struct Case {
        // A pointer to the window's menu action member, applied to whichever window load()
        // returns.
        QAction* Ombrix::LiveC::*item;
        QString path;
    };
    // Starting from Sapporo and ending on it, each entry differs from the one before, so every
    // step changes the picture.
    const Case cases[] = {
        {&Ombrix::LiveC::chiba, u"/camera/seaside/licam1.jpg"_s},
        {&Ombrix::LiveC::osaka, u"/camera/weather/images/mbs_tower.jpg"_s},
        {&Ombrix::LiveC::fukuoka, u"/camera/webcam/cam1half.jpg"_s},
        {&Ombrix::LiveC::sapporo, u"/camera/jpeg/xxx.jpeg"_s},
    };
    Ombrix::LiveC* window = Ombrix::LiveC::load();
    QImage previous = window->picture();
    for (const Case& c : cases) {
        sites->clearRequests();
        (window->*c.item)->trigger();
        window->Timer1_Timer();
        const QString request = u"GET "_s + c.path + u" 200"_s;
        EXPECT_EQ(cameraRequests(), (QStringList{request, request}));
        EXPECT_TRUE((window->*c.item)->isChecked());
        // Exactly one entry of the Location menu is checked after each choice.
        int checked = 0;
        for (QAction* item : window->Location->actions())
            checked += item->isChecked();
        EXPECT_EQ(checked, 1);
        // Each camera has a colour of its own.
        EXPECT_NE(window->picture().pixel(2, 2), previous.pixel(2, 2)) << c.path.toStdString();
        previous = window->picture();
    }
    // A new opening starts at Sapporo again.
    window->osaka->trigger();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Checked on the new window, after the old one with Osaka chosen was deleted.
    EXPECT_TRUE(Ombrix::LiveC::load()->sapporo->isChecked());
}

TEST_F(LiveCamera, FailedLoadEmptiesThePictureAndStillSetsTheTime) {
    Ombrix::LiveC* window = Ombrix::LiveC::load();
    ASSERT_FALSE(window->picture().isNull());
    // The camera role now points at a server route that answers 404, so the next reload fails.
    ASSERT_TRUE(WriteIniString(u"Sites"_s, u"camera"_s, sites->httpAddress() + u"__status/404/camera/"_s,
                               folder.file(u"\\Sites.ini"_s)) == u"1"_s);
    clock.set(QDateTime(QDate(2004, 8, 30), QTime(21, 40, 9)));

    window->Timer1_Timer();

    // The failed reload clears the old picture instead of keeping it, yet the label still shows
    // the tick's time.
    EXPECT_TRUE(window->picture().isNull());
    EXPECT_EQ(window->Label1->text(), u"更新時刻 21時40分09秒"_s);
}

} // namespace
