// CPU of the filler screen running its slideshow and news line, beside a bare QLabel moving the
// same news line, in the same run, each on a real X server (Xvfb) of its own:
//
//   FillerScreen         a host process of this program's own (Ombrix starts the filler only on
//                        a click in its entrance): it registers filler.dll from a program folder
//                        staged from the built programs, creates Project1.flr through the
//                        plug-in host and calls its main, as Ombrix does. The screen fetches its
//                        pictures and news page from the sample sites on loopback; sound.mp3 is
//                        a greeting sound, which fails at once where there is no sound server.
//                        The clock stands at 14:20, clear of the bulletin of minute 00 (nothing
//                        is spoken, no speech module loads) and of the reloads of minutes 10 and
//                        15.
//   BareQLabel/NewsLine  this program itself: a window of the news strip's size with one QLabel
//                        in the screen's font and colours, showing the line the screen builds
//                        from the sample news page, moved 10 twips to the left by a 10 ms QTimer.
//
// Each program settles first (start-up, the screen's load), then its CPU time (user + system,
// all threads, from /proc/<pid>/stat) and its X server's are read over the measured window:
// 30 s, or OMBRIX_BENCH_SECONDS. The screen's first picture slides away 20 s after its load, so
// a 30 s window holds one slide. Counters: cpu_pct and xvfb_cpu_pct in percent of one core; for
// the screen, news (1 when the news page was served) and pictures (how many were served, of 4).
// The program folder is the build's (../program-folder beside this program's folder) unless
// OMBRIX_PROGRAM_DIR names it.
//
//   cmake --build build --target bench_filler_idle_bench && build/bin/bench_filler_idle_bench
#include "bench_support.h"

#include "core/settings.h"
#include "common/windows.h"
#include "core/codepage.h"
#include "core/folders.h"
#include "platform/pluginhost.h"
#include "plugins/filler/filler_logic.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

const char* const kFillerHostFlag = "--filler-host";
const char* const kBareLabelFlag = "--bare-label";
const QString kFillerProgId = QStringLiteral("Project1.flr");
const QString kSitesFolder = QStringLiteral(OMBRIX_SOURCE_DIR "/tests/sites");
const QString kNewsPage = QStringLiteral("/mobilenews/i-mode/free/sougou.html");
const QStringList kPictures = {
    QStringLiteral("/weatherservice/Public/cts0004/weather/tyhn/graph/tyhn05a.gif"),
    QStringLiteral("/weatherservice/Public/cts0004/weather/tyhn/graph/tyhn05f.gif"),
    QStringLiteral("/weatherimage/cww/image/amedas-wind-zenkoku.jpg"),
    QStringLiteral("/weatherimage/cww/image/amedas-rain-zenkoku.jpg"),
};

// The screen's news strip and its line, in twips.
constexpr int kStripWidth = 7695;
constexpr int kStripHeight = 855;
constexpr int kLineStart = 7080;
constexpr int kLineTop = 240;
constexpr int kLineWrap = -50000;

// ---- The two measured programs ----

// What Ombrix's start of the filler does, alone in a process: the object goes at once, its
// window lives on.
int runFillerHost(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!platform::plugins::registerServer(platform::inProgramFolder(QStringLiteral("\\filler.dll"))))
        return 2;
    QString error;
    std::unique_ptr<platform::plugins::PluginObject> filler = platform::plugins::createObject(kFillerProgId, &error);
    if (!filler) {
        qWarning().noquote() << error;
        return 3;
    }
    filler->main();
    filler.reset();
    return app.exec();
}

QFont screenFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(20.25);
    return font;
}

int runBareLabel(int argc, char** argv, const QString& text) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setFixedSize(common::twipsToPixels(kStripWidth), common::twipsToPixels(kStripHeight));
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);

    QLabel label(text, &window);
    label.setTextFormat(Qt::PlainText);
    label.setFont(screenFont());
    QPalette white = label.palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label.setPalette(white);
    label.adjustSize();

    int left = kLineStart;
    const auto place = [&] { label.move(common::twipsToPixels(left), common::twipsToPixels(kLineTop)); };
    place();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, [&] {
        left = left < kLineWrap ? kStripWidth : left - 10;
        place();
    });
    timer.start(10);
    window.show();
    return app.exec();
}

// The line the screen builds from the sample news page.
QString newsLine() {
    QFile page(kSitesFolder + QStringLiteral("/www") + kNewsPage);
    if (!page.open(QIODevice::ReadOnly))
        return {};
    return filler::newsLine(platform::codepage::fromCp932(page.readAll()));
}

// ---- Benchmarks ----

void FillerScreen(benchmark::State& state) {
    const QString built = bench::builtProgramFolder("OMBRIX_PROGRAM_DIR");
    if (!QFileInfo(built + QStringLiteral("/filler.dll")).isFile()) {
        state.SkipWithError("filler.dll not built");
        return;
    }
    for (auto _ : state) {
        // The built programs and libraries and the filler's music, and nothing else: no settings
        // or pictures that a staged run left in the build's folder.
        const bench::StagedRun run(
            [&](const QString& folder) { return bench::stageBuiltFilesWithMusic(built, folder); }, QStringLiteral("5"));
        if (!run.ok()) {
            state.SkipWithError(run.error());
            return;
        }

        QProcess program;
        program.setProcessEnvironment(run.environment(QStringLiteral("2024-09-01T14:20:00")));
        program.setStandardOutputFile(QProcess::nullDevice());
        program.setStandardErrorFile(run.workFile(QStringLiteral("filler.err")));
        program.start(bench::selfPath(), {QString::fromLatin1(kFillerHostFlag)});
        if (!program.waitForStarted(10000)) {
            state.SkipWithError("the filler host did not start");
            return;
        }
        const std::optional<bench::Idle> idle = bench::measureIdle(program, run.x(), 5000);
        bench::stopProcess(program);
        if (!idle) {
            state.SkipWithError("the filler host ended before the measurement did");
            return;
        }
        bench::report(state, *idle);
        state.counters["news"] = run.site().served(kNewsPage) ? 1 : 0;
        int pictures = 0;
        for (const QString& path : kPictures)
            pictures += run.site().served(path) ? 1 : 0;
        state.counters["pictures"] = pictures;
    }
}

void BareQLabel_NewsLine(benchmark::State& state) {
    const QString text = newsLine();
    if (text.isEmpty()) {
        state.SkipWithError("no news line for the label");
        return;
    }
    bench::runBareLabelProgram(state, {QString::fromLatin1(kBareLabelFlag), text}, text);
}

BENCHMARK(FillerScreen)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BareQLabel_NewsLine)->Name("BareQLabel/NewsLine")->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kFillerHostFlag) == 0)
        return runFillerHost(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], kBareLabelFlag) == 0)
        return runBareLabel(argc, argv, QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
