// The longest stall of Ombrix's user-interface thread while its timers fetch from the sites,
// with the ticker on, the entrance and the filler screen open, on a real X server (a private
// Xvfb) against the sample sites on loopback:
//
//   UiStall/FastSites    the sample sites as they are: the baseline of the same run.
//   UiStall/LateSites    every site answers every request 3 s late (/__delay/3000/).
//   UiStall/SilentSites  every site reads the request and never answers (/__hang/).
//
// Each case runs this program as Ombrix's tray window (frmMain built as Ombrix.exe builds it,
// without the splash) in a program folder staged from the built deliverables, with Ticklume
// and filler.dll registered by ombrix-register, [BBS] Show "1" (the tray window opens the
// ticker at its load), the typhoon number 5, the filler's music in place, pacing 0 and the clock
// at 14:20 (clear of the hourly and minute-10 and minute-15 reloads). Half a second after the
// load it triggers the tray item エントランス, and once the entrance is shown it clicks Galewick
// (Label16) with a mouse press and release, so both open through the code a user's clicks run.
// Messages are answered at once (OMBRIX_MESSAGE_LOG), as a user dismissing them would.
//
// The stall probe (stall_probe.cpp, preloaded) records each gap between one return of the GLib
// main loop's poll on the main thread and its next call; that is Qt's event dispatcher here, so
// a gap is time in which no timer, paint, input or posted event is handled. Polls of the main
// thread from elsewhere (libcurl waiting for a transfer, xcb waiting for a reply) count as
// stall time. The measured window starts when the filler has been started and lasts 60 s, or
// OMBRIX_BENCH_SECONDS; a gap cut by either end counts its part inside. Nothing is added to
// the shipped programs.
//
// Counters: max_stall_ms, the longest gap in the window (goal: at most 50 ms in every case);
// stalls_50ms, how many gaps of 50 ms or more; stalled_pct, the share of the window they
// took; opening_max_ms, the longest gap from the tray window's load until the filler was
// started; ticker and filler, 1 when the site got the ticker's page and the filler's news
// page request. Every gap of 50 ms or more is printed to stderr with its start in the window.
//
//   cmake --build build --target bench_ui_stall_bench && build/bin/bench_ui_stall_bench
//
// The program folder is the build's (../program-folder beside this program's folder) unless
// OMBRIX_PROGRAM_DIR names it.
#include "bench_support.h"
#include "stall_reading.h"
#include "tray_program.h"

#include "core/settings.h"
#include "program/pagebase/entrance_widgets.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace {

using stallprobe::mark;
using stallprobe::nowNs;

const char* const kTrayHostFlag = "--tray-host";
const QString kTyphoonNumber = QStringLiteral("5");
const QString kTickerPage = QStringLiteral("/typhoon/typ/typ_5.htm");
const QString kNewsPage = QStringLiteral("/mobilenews/i-mode/free/sougou.html");
constexpr std::int64_t kReportedGapNs = 50'000'000;

// ---- The measured program: Ombrix's tray window in this program ----

void click(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

int runTrayHost(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ombrix"));
    QApplication::setQuitOnLastWindowClosed(false);
    bench::TrayProgram ombrix;
    if (!ombrix.loaded)
        return 2;
    mark("tray");
    QTimer::singleShot(500, &app, [&] { ombrix.trayWindow->menu(0)->trigger(); });
    QTimer waitForEntrance;
    QObject::connect(&waitForEntrance, &QTimer::timeout, &app, [&] {
        Ombrix::entrance* window = Ombrix::loadedEntrance();
        if (!window || !window->isVisible())
            return;
        waitForEntrance.stop();
        mark("entrance");
        click(window->Label16);
        mark("filler");
    });
    waitForEntrance.start(50);
    return app.exec();
}

// ---- The benchmark ----

enum class Sites { Fast, Late, Silent };

QString sitePrefix(Sites sites) {
    switch (sites) {
    case Sites::Fast:
        return {};
    case Sites::Late:
        return QStringLiteral("__delay/3000/");
    case Sites::Silent:
        return QStringLiteral("__hang/");
    }
    return {};
}

QString caseName(Sites sites) {
    switch (sites) {
    case Sites::Fast:
        return QStringLiteral("fast sites");
    case Sites::Late:
        return QStringLiteral("every answer 3 s late");
    case Sites::Silent:
        return QStringLiteral("no answer");
    }
    return {};
}

bool requested(const QString& log, const QString& path) {
    QFile file(log);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains((path + QLatin1Char(' ')).toUtf8());
}

void runUiStall(benchmark::State& state, Sites sites) {
    const QString built = bench::builtProgramFolder("OMBRIX_PROGRAM_DIR");
    for (const char* name : {"Ticklume.dll", "filler.dll"})
        if (!QFileInfo(built + QLatin1Char('/') + QLatin1String(name)).isFile()) {
            state.SkipWithError("Ticklume.dll or filler.dll not built");
            return;
        }
    if (!QFileInfo(QStringLiteral(STALL_PROBE_PATH)).isFile()) {
        state.SkipWithError("the stall probe is not built");
        return;
    }
    for (auto _ : state) {
        // The filler's music is staged so that Galewick starts it at once.
        const bench::StagedRun run(
            [&](const QString& folder) {
                return bench::stageBuiltFilesWithMusic(built, folder, {QStringLiteral("*.mp3")});
            },
            kTyphoonNumber, sitePrefix(sites));
        if (!run.ok()) {
            state.SkipWithError(run.error());
            return;
        }
        const QString folder = run.folder();
        WriteIniString(QStringLiteral("BBS"), QStringLiteral("Show"), QStringLiteral("1"),
                       folder + QStringLiteral("/Typhoon.ini"));
        QProcessEnvironment env = run.environment(QStringLiteral("2024-09-01T14:20:00"));
        env.insert(QStringLiteral("OMBRIX_PACING"), QStringLiteral("0"));
        if (!bench::registerPlugin(env, folder + QStringLiteral("/Ticklume.dll")) ||
            !bench::registerPlugin(env, folder + QStringLiteral("/filler.dll"))) {
            state.SkipWithError("ombrix-register could not register Ticklume.dll and filler.dll");
            return;
        }

        stallprobe::SharedRecord shared(run.workFile(QStringLiteral("stall.record")));
        if (!shared.record()) {
            state.SkipWithError("cannot map the stall record");
            return;
        }
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(STALL_PROBE_PATH));
        env.insert(QString::fromLatin1(stallprobe::kFileVariable), shared.path());

        QProcess program;
        program.setProcessEnvironment(env);
        program.setStandardErrorFile(run.workFile(QStringLiteral("ombrix.err")));
        program.start(bench::selfPath(), {QString::fromLatin1(kTrayHostFlag)});
        if (!program.waitForStarted(10000)) {
            state.SkipWithError("the tray host did not start");
            return;
        }
        // The entrance opens without the network; only a stuck thread holds this up.
        std::map<QString, std::int64_t> marks;
        stallprobe::readMarks(program, marks, QStringLiteral("filler"), 120000);
        if (!marks.count(QStringLiteral("tray")) || !marks.count(QStringLiteral("filler"))) {
            bench::stopProcess(program);
            state.SkipWithError("the tray host did not open the entrance and start the filler within 2 minutes");
            return;
        }
        const std::int64_t begin = marks.at(QStringLiteral("filler"));
        const std::int64_t seconds = bench::measuredSeconds(60);
        QThread::usleep(std::max<std::int64_t>(0, begin + seconds * 1'000'000'000 - nowNs()) / 1000);
        const std::int64_t end = nowNs();
        const bool ended = program.state() != QProcess::Running;
        bool wrapped = false;
        const std::vector<stallprobe::Gap> gaps = stallprobe::listedGaps(*shared.record(), end, &wrapped);
        const stallprobe::Record& record = *shared.record();
        const std::int64_t loopPolls = record.loopPolls.load();
        const std::int64_t otherPolls = record.otherPolls.load();
        bench::stopProcess(program);
        if (ended) {
            state.SkipWithError("the tray host ended before the measurement did");
            return;
        }
        if (record.magic != stallprobe::kMagic || loopPolls == 0) {
            state.SkipWithError("the stall probe saw no poll of the event loop");
            return;
        }
        if (wrapped) {
            state.SkipWithError("more gaps than the stall record holds");
            return;
        }

        std::fprintf(stderr, "%s:\n", qPrintable(caseName(sites)));
        const stallprobe::Window opening =
            stallprobe::gapsWithin(gaps, marks.at(QStringLiteral("tray")), begin, kReportedGapNs, false);
        const stallprobe::Window measured = stallprobe::gapsWithin(gaps, begin, end, kReportedGapNs, true);
        state.SetIterationTime(double(end - begin) / 1e9);
        state.counters["max_stall_ms"] = measured.maxMs;
        state.counters["stalls_50ms"] = measured.count;
        state.counters["stalled_pct"] = 100.0 * measured.sumMs / (double(end - begin) / 1e6);
        state.counters["opening_max_ms"] = opening.maxMs;
        state.counters["loop_polls"] = double(loopPolls);
        state.counters["other_polls"] = double(otherPolls);
        state.counters["ticker"] = requested(run.workFile(QStringLiteral("http.log")), kTickerPage) ? 1 : 0;
        state.counters["filler"] = requested(run.workFile(QStringLiteral("http.log")), kNewsPage) ? 1 : 0;
    }
}

void UiStall_FastSites(benchmark::State& state) {
    runUiStall(state, Sites::Fast);
}

void UiStall_LateSites(benchmark::State& state) {
    runUiStall(state, Sites::Late);
}

void UiStall_SilentSites(benchmark::State& state) {
    runUiStall(state, Sites::Silent);
}

BENCHMARK(UiStall_FastSites)->Name("UiStall/FastSites")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(UiStall_LateSites)->Name("UiStall/LateSites")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(UiStall_SilentSites)->Name("UiStall/SilentSites")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kTrayHostFlag) == 0)
        return runTrayHost(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
