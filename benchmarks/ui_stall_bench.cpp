// The longest stall of the user-interface thread while the windows that fetch on timers are open
// in this process: the ticker (its first fetch, tried again and again), the filler screen (its
// start-up load of four pictures and the news line, again and again) and a window of the
// entrance's kind fetching the regional forecast as a click does. A probe timer every 5 ms
// records the longest gap between its ticks; each case runs OMBRIX_STALL_SECONDS (default 60),
// after a second for the first paints, against the loopback sample sites:
//
//   UiStall/0   the sites answer at once (the baseline)
//   UiStall/1   every answer comes after 3 s
//   UiStall/2   every request is accepted and never answered
//   UiStall/3   the same windows open, no handler started: the machine's own noise
//
// Counters: stall_ms (the longest gap), fetches (requests the sites answered or held). Run:
//   cmake --build build --target bench_ui_stall_bench &&
//   QT_QPA_PLATFORM=offscreen build/bin/bench_ui_stall_bench
#include "common/settings.h"
#include "common/transfer.h"
#include "platform/testing/connectivity.h"
#include "platform/testing/mediaplayer.h"
#include "platform/testing/messagebox.h"
#include "platform/testing/speech.h"
#include "plugins/BBS/ticklume.h"
#include "plugins/filler/flr.h"
#include "plugins/filler/form1.h"
#include "program/typhoon/regional_forecast.h"
#include "tests/support/installed.h"
#include "tests/support/sample_sites.h"
#include "tests/support/temp_program_folder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

int runSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("OMBRIX_STALL_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 60;
}

void UiStall(benchmark::State& state) {
    testing_support::TempProgramFolder folder;
    testing_support::SampleSites sites(folder.path());
    if (!sites.isRunning()) {
        state.SkipWithError("sample sites did not start");
        return;
    }
    WriteIniString(QStringLiteral("Typhoon"), QStringLiteral("Number"), QStringLiteral("17"), settings::typhoonIni());
    testing_support::Installed<platform::connectivity::FixedProbe> online{
        platform::connectivity::INTERNET_CONNECTION_LAN};
    testing_support::Installed<platform::RecordingMessageBox> messages;
    testing_support::Installed<platform::RecordingSpeech> speech;
    testing_support::ScopedInstall<platform::MediaPlayerFactory> players{[](QObject* parent) {
        return std::unique_ptr<platform::MediaPlayer>(std::make_unique<platform::FakeMediaPlayer>(parent));
    }};

    filler::setTimersDriven(true);
    filler::flr().main();
    filler::Form1* screen = filler::loadedForm1();
    auto board = std::make_unique<BBS::Ticklume>();
    board->Form_Load();
    QWidget entranceLike;
    entranceLike.resize(400, 300);
    entranceLike.show();
    common::Inet entranceInet(&entranceLike);

    if (state.range(0) == 1)
        sites.setDelay(3000);
    else if (state.range(0) == 2)
        sites.hold();

    // The handlers, each started again and again by its own timer.
    QTimer tickerTimer, fillerTimer, forecastTimer;
    common::connectTick(&tickerTimer, board.get(), [&board] { board->Timer5_Timer(); });
    if (screen)
        common::connectTick(&fillerTimer, screen, [screen] { screen->Timer1_Timer(); });
    QObject::connect(&forecastTimer, &QTimer::timeout, &entranceLike, [&] {
        static bool running = false;
        if (running)
            return;
        running = true;
        Ombrix::FetchRegionalForecast(entranceInet, Ombrix::regionalForecastUrl(2));
        running = false;
    });

    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        bool measuring = true;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!measuring)
                return;
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        QEventLoop loop;
        // The windows' first paints are over before the measure starts; when it ends the sites
        // answer, so that the waits still open end too.
        QTimer::singleShot(1000, &loop, [&] {
            clock.start();
            last = 0;
            measuring = true;
        });
        QTimer::singleShot(1000 + runSeconds() * 1000, &loop, [&] {
            measuring = false;
            sites.release();
            sites.setDelay(0);
            loop.quit();
        });
        if (state.range(0) != 3) {
            for (QTimer* t : {&tickerTimer, &fillerTimer, &forecastTimer})
                t->start(250);
        }
        measuring = false;
        probe.start();
        loop.exec();
        for (QTimer* t : {&tickerTimer, &fillerTimer, &forecastTimer})
            t->stop();
    }
    state.counters["stall_ms"] = double(longest);
    state.counters["fetches"] = double(sites.requests().size() + sites.heldRequests().size());
    // Whatever still waits ends with the sites' answers.
    QEventLoop drain;
    QTimer::singleShot(100, &drain, &QEventLoop::quit);
    drain.exec();
    board.reset();
    if (filler::Form1* form = filler::loadedForm1())
        form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    filler::setTimersDriven(false);
}
BENCHMARK(UiStall)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
