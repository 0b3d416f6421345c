// Windows closed while the sample sites hold their answer back: the close reaches the transfer,
// the server sees the connection go, and the window goes with nothing written, started or said.
// Each window's transfer is started the way the user's desktop starts it: the typhoon window and
// the music dialog by their timers, the city weather window by the user's choice of a city.
#include "program/shell/fillpr.h"
#include "program/typhoon/city_weather.h"
#include "program/typhoon/typhoon.h"

#include "core/settings.h"
#include "core/settings_keys.h"
#include "core/transfer.h"
#include "platform/testing/messagebox.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites_test.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace {

using Ombrix::CityWeather;

// Runs the event loop until `done` holds; the guard only ends a run that hangs.
bool runUntil(const std::function<bool()>& done) {
    QElapsedTimer guard;
    guard.start();
    QTimer ticker;
    ticker.start(5);
    while (!done()) {
        if (guard.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct Start {
    const char* name;
    const char* request;  // the held request, as the server logs it
    const char* leftOver; // a file of the program folder the window would have written
    std::function<QWidget*(common::Inet& borrowed)> open;
};

class CloseDuringWait : public testing_support::SampleSitesTest, public testing::WithParamInterface<Start> {
protected:
    void SetUp() override {
        SampleSitesTest::SetUp();
        ASSERT_TRUE(settings::write(settings::keys::Number, QStringLiteral("12")));
    }
    void TearDown() override { sites->release(); }

    testing_support::Installed<platform::RecordingMessageBox> messages;
    common::Inet borrowed; // the entrance's control, which the music dialog borrows
};

TEST_P(CloseDuringWait, TheTransferEndsAndTheWindowGoesQuietly) {
    const Start& start = GetParam();
    sites->hold();
    QPointer<QWidget> window;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (window && window->isVisible() && !sites->heldRequests().isEmpty())
            window->close();
    });
    closer.start(1);
    window = start.open(borrowed);
    ASSERT_TRUE(runUntil([&] { return !sites->hungUpRequests().isEmpty() && window.isNull(); }))
        << "hung up: " << sites->hungUpRequests().join(' ').toStdString() << ", window "
        << (window ? "still there" : "gone");
    closer.stop();
    EXPECT_TRUE(sites->hungUpRequests().first().contains(QLatin1String(start.request)));
    sites->release();
    QCoreApplication::processEvents();

    EXPECT_EQ(sites->heldRequests().size(), 1) << "nothing more was asked for";
    EXPECT_TRUE(messages.records.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file(QString::fromLatin1(start.leftOver))));
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseDuringWait,
                         testing::Values(Start{"Typhoon", "typhoon/typ/typ_12.htm", "\\Save",
                                               [](common::Inet&) -> QWidget* { return Ombrix::Typhoon::showWindow(); }},
                                         Start{"Music", "webspace/inst/Sound.exe", "\\Sound.mp3",
                                               [](common::Inet& borrowed) -> QWidget* {
                                                   Ombrix::fillpr* dialog = Ombrix::fillpr::open(borrowed);
                                                   dialog->Timer1.setInterval(0);
                                                   return dialog;
                                               }},
                                         Start{"CityWeather", "mobileweather/", "\\Weather.tmp",
                                               [](common::Inet&) -> QWidget* {
                                                   QPointer<CityWeather> w =
                                                       CityWeather::load(CityWeather::Design::WIC);
                                                   w->show();
                                                   // The user's choice runs its whole handler, the wait included.
                                                   QTimer::singleShot(0, w, [w] {
                                                       w->findChild<QAction*>(QStringLiteral("kobe"))->trigger();
                                                   });
                                                   return w;
                                               }}),
                         [](const testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

} // namespace
